/*
 * Supplies the asset category dialog with a table window and its editor: AssetTypeEditor defines
 * the table and the defaults of a new row, AssetTypeWindow lays out the grid, and TFormFA_Type
 * places that window in the dialog frame.
 */
#include "forms/FA_TypeForm.h"

#include "CodeTableEditor.h"
#include "forms/CodeTableWindow.h"

#include <QToolButton>

namespace {

class AssetTypeEditor : public CodeTableEditor {
public:
    AssetTypeEditor() : CodeTableEditor(spec()) {}

protected:
    // A new category starts with T in the field that the grid shows as the 启用 check box.
    void initRow(int row) override { setInternal(row, QStringLiteral("QY_FLAG"), QStringLiteral("T")); }

private:
    // Static because it runs to build the base class argument, before the editor object itself
    // exists.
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

TFormFA_Type::TFormFA_Type(QWidget *parent) : CodeTableDialog(parent, QStringLiteral("FormFA_Type"), QStringLiteral("固定资产分类"))
{
    setTable(new AssetTypeWindow(this), 420, 460);
}
