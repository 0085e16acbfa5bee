#include "forms/ZL_PYForm.h"

#include "OrganisationEditors.h"
#include "forms/CodeTableWindow.h"

#include <QCloseEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
class PinyinTableWindow : public CodeTableWindow {
public:
    explicit PinyinTableWindow(QWidget *parent) : CodeTableWindow(new PinyinTableEditor, QStringLiteral("PY_Grid"), parent)
    {
        tbBL->hide();
        addColumn("HZ", "汉字", 60);
        addColumn("SZM", "拼音首字母", 90);
        finishGrid(false);
    }
};
} // namespace

TFormZL_PY::TFormZL_PY(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormZL_PY"));
    setWindowTitle(QStringLiteral("拼音首字"));
    m_table = new PinyinTableWindow(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_table);
    resize(360, 480);
}

void TFormZL_PY::closeEvent(QCloseEvent *event)
{
    event->ignore();
    reject();
}

// Esc and the window's close button ask the same question before the dialog goes.
void TFormZL_PY::reject()
{
    if (m_table->canClose())
        QDialog::reject();
}
