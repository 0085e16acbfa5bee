#include "forms/GZ_XMForm.h"

#include "CodeTableEditor.h"
#include "forms/CodeTableWindow.h"

#include <QToolButton>

namespace {

class PayItemEditor : public CodeTableEditor {
public:
    PayItemEditor() : CodeTableEditor(spec()) {}

protected:
    QString checkRow(int row) override
    {
        const bool noName = rows().value(row, QStringLiteral("XM")).toString().trimmed().isEmpty();
        const bool noNumber = rows().value(row, QStringLiteral("XH")).isNull();
        if (noNumber)
            return MissingItemMessage(QStringLiteral("序号"));
        if (noName)
            return MissingItemMessage(QStringLiteral("项目名称"));
        return {};
    }
    void initRow(int row) override
    {
        setInternal(row, QStringLiteral("KCXM"), QStringLiteral("F"));
        setInternal(row, QStringLiteral("SHOW"), QStringLiteral("T"));
    }

private:
    static CodeTableSpec spec()
    {
        CodeTableSpec s;
        s.table = QStringLiteral("GZ_XM");
        s.caption = QStringLiteral("工资项目");
        s.keyColumns = {QStringLiteral("XH")};
        s.codeColumn.clear();
        s.orderBy = QStringLiteral("XH");
        s.failureText = SaveFailureText::Inline;
        s.closeQuestion = QStringLiteral("数据没有保存，您确信要退出吗");
        return s;
    }
};

class PayItemWindow : public CodeTableWindow {
public:
    explicit PayItemWindow(QWidget *parent) : CodeTableWindow(new PayItemEditor, QStringLiteral("GZ_XMGrid"), parent)
    {
        tbBL->hide();
        addColumn("XH", "序号", 60);
        addColumn("XM", "项目名称", 160);
        addCheckColumn("KCXM", "扣除项目", QStringLiteral("T"), QStringLiteral("F"), 70); // wide enough for its title
        addCheckColumn("SHOW", "显示");
        showRowNavigator();
        finishGrid(false);
    }
};

} // namespace

TFormGZ_XM::TFormGZ_XM(QWidget *parent) : CodeTableDialog(parent, QStringLiteral("FormGZ_XM"), QStringLiteral("工资项目"))
{
    setTable(new PayItemWindow(this), 420, 480);
}
