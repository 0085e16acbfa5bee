#include "forms/FA_TypeForm.h"

#include "CodeTableEditor.h"
#include "forms/CodeTableWindow.h"

#include <QCloseEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

class AssetTypeEditor : public CodeTableEditor {
public:
    AssetTypeEditor() : CodeTableEditor(spec()) {}

protected:
    void initRow(int row) override { setInternal(row, QStringLiteral("QY_FLAG"), QStringLiteral("T")); }

private:
    static CodeTableSpec spec()
    {
        CodeTableSpec s = FlatListSpec(QStringLiteral("FA_Type"), QStringLiteral("固定资产分类"));
        s.closeQuestion = QStringLiteral("数据没有保存，您确信要退出吗");
        return s;
    }
};

class AssetTypeWindow : public CodeTableWindow {
public:
    explicit AssetTypeWindow(QWidget *parent) : CodeTableWindow(new AssetTypeEditor, QStringLiteral("FA_TypeGrid"), parent)
    {
        tbBL->hide();
        addColumn("BM", "编码", 60);
        addColumn("MC", "名称", 200);
        addCheckColumn("QY_FLAG", "启用");
        finishGrid(false);
    }
};

} // namespace

TFormFA_Type::TFormFA_Type(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormFA_Type"));
    setWindowTitle(QStringLiteral("固定资产分类"));
    m_table = new AssetTypeWindow(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_table);
    resize(420, 460);
}

void TFormFA_Type::closeEvent(QCloseEvent *event)
{
    event->ignore();
    reject();
}

// Esc and the close button ask about unsaved changes before the dialog goes.
void TFormFA_Type::reject()
{
    if (m_table->canClose())
        QDialog::reject();
}
