#include "forms/GZ_SLForm.h"

#include "CodeTableEditor.h"
#include "forms/CodeTableWindow.h"

#include <QToolButton>

namespace {

class TaxBracketEditor : public CodeTableEditor {
public:
    TaxBracketEditor() : CodeTableEditor(spec()) {}

protected:
    // A new bracket is numbered after the rows there are.
    void initRow(int row) override { setInternal(row, QStringLiteral("JS"), rows().rowCount()); }

private:
    static CodeTableSpec spec()
    {
        CodeTableSpec s;
        s.table = QStringLiteral("GZ_SL");
        s.caption = QStringLiteral("个人所得税税率");
        s.keyColumns = {QStringLiteral("JS")};
        s.codeColumn.clear();
        s.orderBy = QStringLiteral("JS");
        s.failureText = SaveFailureText::Inline;
        s.closeQuestion = QStringLiteral("数据没有保存，您确信要退出吗");
        return s;
    }
};

class TaxBracketWindow : public CodeTableWindow {
public:
    explicit TaxBracketWindow(QWidget *parent) : CodeTableWindow(new TaxBracketEditor, QStringLiteral("GZ_SLGrid"), parent)
    {
        tbBL->hide();
        addColumn("JS", "级数", 50);
        addColumn("SX", "上限", 90);
        addColumn("XX", "下限", 90);
        addColumn("SL", "税率", 70);
        addColumn("SSKCS", "速算扣除数", 90);
        finishGrid(false);
    }
};

} // namespace

TFormGZ_SL::TFormGZ_SL(QWidget *parent) : CodeTableDialog(parent, QStringLiteral("FormGZ_SL"), QStringLiteral("个人所得税税率"))
{
    setTable(new TaxBracketWindow(this), 460, 420);
}
