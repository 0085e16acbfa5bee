// The designer window: mouse and keys move and size elements and bands, the property panel
// edits them, and what is saved reads back as it was left.
#include "TestEnv.h"

#include "ReportTemplate.h"
#include "forms/ReportCanvas.h"
#include "forms/ReportPropertyPanel.h"
#include "forms/ReportDesignerForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace Report;

namespace {

// Opens the designer window on a private copy of the sales bill and works it as a user would, with
// mouse, keys and property panel. drag turns millimetres on the canvas into mouse events, and find
// and rectOf read the result from the design itself, not from the screen. An ElementRef is a pair
// of indexes, so tests look an element up again by name once it may have changed band or been
// deleted. The tests without the fixture open templates from memory, with a routine of their own
// that receives the saved XML.
class DesignerTest : public testing::Test {
protected:
    void SetUp() override
    {
        // A copy, because tests save over the file they opened and the sample is shared.
        path = dir.filePath("SalesBill.xml");
        ASSERT_TRUE(QFile::copy(QStringLiteral(VM_REPORT_TEST_DATA "/SalesBill.xml"), path));
        // QFile::copy takes the permissions along, so a read-only source tree would give a copy
        // that cannot be saved.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        ASSERT_TRUE(designer.openFile(path));
        designer.show();
        // The window has to be on screen with its final layout before scene positions are mapped
        // to mouse positions.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&designer));
        designer.canvas->rebuild();
    }

    // Names are looked up in all bands and the first match wins. Without a match the default
    // reference comes back, which is not valid; the deletion test relies on that.
    ElementRef find(const QString &name) const
    {
        const Template &t = designer.design().reportTemplate();
        for (size_t b = 0; b < t.bands.size(); ++b)
            for (size_t e = 0; e < t.bands[b].elements.size(); ++e)
                if (t.bands[b].elements[e].name == name)
                    return {int(b), int(e)};
        return {};
    }

    // The name must exist, since the element is dereferenced without a check. The rectangle is
    // relative to its band, unlike the canvas's elementSceneRect.
    QRectF rectOf(const QString &name) const { return designer.design().element(find(name))->rect; }

    // A press, moves and a release on the canvas, in scene millimetres.
    void drag(QPointF fromMm, QPointF byMm)
    {
        // The viewport receives the mouse events of a scroll area, and mapFromScene gives its
        // coordinates.
        QWidget *viewport = designer.canvas->viewport();
        const QPoint from = designer.canvas->mapFromScene(fromMm);
        const QPoint to = designer.canvas->mapFromScene(fromMm + byMm);
        QTest::mousePress(viewport, Qt::LeftButton, {}, from);
        // A stop half-way makes it a drag in several moves, not a single jump.
        QTest::mouseMove(viewport, (from + to) / 2);
        QTest::mouseMove(viewport, to);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, to);
        QCoreApplication::processEvents();
    }

    // Declared before the designer, so the environment is built first and outlives the window.
    vmtest::TestEnv env{Db::Kind::SQLite};
    QTemporaryDir dir;
    QString path;
    TFormReportDesigner designer;
};

} // namespace

TEST_F(DesignerTest, DraggedFieldIsWhereItWasMovedAfterSaveAndReload)
{
    const QRectF before = rectOf("fYPMC");
    const QRectF scene = designer.canvas->elementSceneRect(find("fYPMC"));
    // Taken by its centre, away from the edges, where a drag would resize.
    drag(scene.center(), QPointF(20, 0));
    EXPECT_EQ(designer.design().selection(), QList<ElementRef>{find("fYPMC")});
    // Mouse positions are whole pixels, yet the field must have moved by exactly 20 mm.
    EXPECT_EQ(rectOf("fYPMC"), before.translated(20, 0));
    // The star at the end of the title marks unsaved changes and goes away with the save.
    EXPECT_TRUE(designer.windowTitle().endsWith(" *"));

    ASSERT_TRUE(designer.btSaveClick());
    EXPECT_FALSE(designer.windowTitle().endsWith(" *"));
    // Read from disk and not from the designer, so the check covers what was really written.
    const Template saved = Template::fromFile(path);
    const Band *master = saved.band(BandType::MasterData);
    const auto it = std::find_if(master->elements.begin(), master->elements.end(),
                                 [](const Element &e) { return e.name == "fYPMC"; });
    ASSERT_NE(it, master->elements.end());
    EXPECT_EQ(it->rect, before.translated(20, 0));

    TFormReportDesigner reopened;
    ASSERT_TRUE(reopened.openFile(path));
    EXPECT_EQ(reopened.design().reportTemplate(), designer.design().reportTemplate());
}

TEST_F(DesignerTest, DroppedOnAnotherBand)
{
    const QRectF scene = designer.canvas->elementSceneRect(find("tZD"));
    const int summary = designer.design().reportTemplate().bandIndex(BandType::Summary);
    // The distance that puts the element's top 2 mm below the top of the summary band. Positions
    // are kept relative to the band, so the new top must read 2.
    const double by = designer.canvas->bandTop(summary) + 2 - scene.top();
    drag(scene.center(), QPointF(0, by));
    // The move to another band changed its reference, so the old one can no longer be used.
    const ElementRef moved = find("tZD");
    EXPECT_EQ(moved.band, summary);
    EXPECT_DOUBLE_EQ(designer.design().element(moved)->rect.top(), 2);
}

TEST_F(DesignerTest, ArrowKeysMoveAndShiftArrowsSize)
{
    // Keys act on the selection, so the field is selected in the design and the canvas given the
    // focus.
    designer.design().select({find("fJE")});
    designer.canvas->setFocus();
    QTest::keyClick(designer.canvas, Qt::Key_Left);
    QTest::keyClick(designer.canvas, Qt::Key_Left, Qt::ControlModifier);
    QTest::keyClick(designer.canvas, Qt::Key_Right, Qt::ShiftModifier);
    // The sum of the three keys: Left and Ctrl+Left shift the left edge, Shift+Right changes the
    // width, and top and height stay.
    EXPECT_EQ(rectOf("fJE"), QRectF(189.4, 0, 35.5, 6.5));
    QTest::keyClick(designer.canvas, Qt::Key_Delete);
    EXPECT_FALSE(find("fJE").isValid());
}

TEST_F(DesignerTest, HandlesResizeAndBandEdgesStretch)
{
    const ElementRef ref = find("fYPGG");
    designer.design().select({ref});
    designer.canvas->rebuild();
    const QRectF scene = designer.canvas->elementSceneRect(ref);
    // Pulled at the middle of the right edge: the width grows by 6 to 36 while the left edge stays
    // at 58.
    drag(QPointF(scene.right(), scene.center().y()), QPointF(6, 0));
    EXPECT_EQ(rectOf("fYPGG"), QRectF(58, 0, 36, 6.5));

    const int master = designer.design().reportTemplate().bandIndex(BandType::MasterData);
    // Taken just below the edge, where the band's fields do not reach.
    const double bottom = designer.canvas->bandTop(master) + 6.5;
    // The band's bottom edge goes down by 3, from 6.5 to 9.5.
    drag(QPointF(100, bottom + 0.5), QPointF(0, 3));
    EXPECT_DOUBLE_EQ(designer.design().bandAt(master)->height, 9.5);
}

TEST_F(DesignerTest, PropertyPanelEditsTheSelection)
{
    designer.design().select({find("tXJ")});
    ReportPropertyPanel *panel = designer.properties;
    EXPECT_EQ(panel->edText->toPlainText(), "[SUM(MX.JE)]");
    // The panel has no apply step: each change of a widget goes straight into the design, as the
    // checks on the element show.
    panel->edText->setPlainText("小计：[SUM(MX.JE)]");
    panel->chBold->setChecked(true);
    panel->cbAlign->setCurrentIndex(1);
    panel->seWidth->setValue(50);
    const Element *e = designer.design().element(find("tXJ"));
    EXPECT_EQ(e->text, "小计：[SUM(MX.JE)]");
    EXPECT_TRUE(e->font.bold);
    EXPECT_EQ(e->align, HAlign::Center);
    EXPECT_DOUBLE_EQ(e->rect.width(), 50);

    const int footer = designer.design().reportTemplate().bandIndex(BandType::PageFooter);
    designer.design().selectBand(footer);
    // Selecting a band turns the panel to its band page, index 1.
    EXPECT_EQ(panel->pages->currentIndex(), 1);
    panel->seBandHeight->setValue(16);
    EXPECT_DOUBLE_EQ(designer.design().bandAt(footer)->height, 16);
}

TEST_F(DesignerTest, NewBandsAndElements)
{
    designer.addBandClick(BandType::Title);
    const int title = designer.design().reportTemplate().bandIndex(BandType::Title);
    // A new band becomes the current one, which is where the next new element is placed.
    EXPECT_EQ(designer.design().currentBand(), title);
    designer.addElementClick(ElementKind::QrCode);
    const QList<ElementRef> added = designer.design().selection();
    // The new element is the whole selection afterwards; the size is checked first because first()
    // needs a list that is not empty.
    ASSERT_EQ(added.size(), 1);
    EXPECT_EQ(added.first().band, title);
    EXPECT_EQ(designer.design().element(added.first())->kind, ElementKind::QrCode);
}

TEST(TFormReportDesigner, TemplateOfTheDatabaseSavedThroughItsRoutine)
{
    vmtest::TestEnv env(Db::Kind::SQLite);
    QByteArray stored;
    TFormReportDesigner designer;
    // Empty XML starts a new template. The routine receives the XML on saving, and its result
    // decides whether the design counts as saved.
    ASSERT_TRUE(designer.openTemplate({}, [&](const QByteArray &xml) {
        stored = xml;
        return true;
    }, "销售出库单"));
    designer.addBandClick(BandType::MasterData);
    ASSERT_TRUE(designer.btSaveClick());
    EXPECT_FALSE(designer.design().isModified());
    const Template back = Template::fromXml(stored);
    // The name passed on opening ends up in the template that is saved.
    EXPECT_EQ(back.name, "销售出库单");
    EXPECT_NE(back.band(BandType::MasterData), nullptr);

    // A routine that fails keeps the changes unsaved.
    TFormReportDesigner refusing;
    ASSERT_TRUE(refusing.openTemplate(stored, [](const QByteArray &) { return false; }));
    refusing.addBandClick(BandType::Summary);
    EXPECT_FALSE(refusing.btSaveClick());
    EXPECT_TRUE(refusing.design().isModified());

    // XML that cannot be read makes openTemplate return false, with the reason shown to the user
    // instead of an exception.
    EXPECT_FALSE(refusing.openTemplate("<report><band type=\"x\"/></report>", nullptr));
    EXPECT_TRUE(env.prompter().last().contains("未知的带区类型"));
}

TEST(TFormReportDesigner, ClosingWithUnsavedChangesAsks)
{
    vmtest::TestEnv env(Db::Kind::SQLite);
    TFormReportDesigner designer;
    int saves = 0;
    // Counts the saves and reports success each time.
    ASSERT_TRUE(designer.openTemplate({}, [&](const QByteArray &) { return ++saves > 0; }));
    designer.show();
    designer.reject(); // nothing changed: closes without asking
    EXPECT_TRUE(env.prompter().empty());
    designer.show();
    designer.addBandClick(BandType::PageHeader);
    // Cancel keeps the window open with its changes. The answer is queued before reject, which
    // asks at once.
    env.prompter().answer(PromptButton::Cancel);
    designer.reject();
    EXPECT_EQ(env.prompter().last(), "报表格式已修改，是否保存？");
    EXPECT_TRUE(designer.isVisible());
    // Yes saves through the routine first and then closes; the count of 1 shows that neither the
    // cancelled attempt nor the unchanged close saved anything.
    env.prompter().answer(PromptButton::Yes);
    designer.reject();
    EXPECT_EQ(saves, 1);
    EXPECT_FALSE(designer.isVisible());
}
