#include "forms/KQ_BCForm.h"

#include "CodeTableEditor.h"
#include "forms/CodeTableWindow.h"

#include <QToolButton>

namespace {

class ShiftEditor : public CodeTableEditor {
public:
    ShiftEditor() : CodeTableEditor(spec()) {}

private:
    static CodeTableSpec spec()
    {
        CodeTableSpec s;
        s.table = QStringLiteral("KQ_BC");
        s.caption = QStringLiteral("基础资料－考勤班次");
        s.firstSuffix = QStringLiteral("1");
        s.failureText = SaveFailureText::Inline;
        s.closeQuestion = QStringLiteral("数据没有保存，您确信要退出吗");
        return s;
    }
};

class ShiftWindow : public CodeTableWindow {
public:
    explicit ShiftWindow(QWidget *parent) : CodeTableWindow(new ShiftEditor, QStringLiteral("KQ_BCGrid"), parent)
    {
        tbBL->hide();
        addColumn("BM", "编码", 60);
        addColumn("MC", "名称", 140);
        addColumn("SBSJ", "上班时间", 80);
        addColumn("XBSJ", "下班时间", 80);
        finishGrid(false);
    }
};

} // namespace

TFormKQ_BC::TFormKQ_BC(QWidget *parent) : CodeTableDialog(parent, QStringLiteral("FormKQ_BC"), QStringLiteral("基础资料－考勤班次"))
{
    setTable(new ShiftWindow(this), 420, 400);
}
