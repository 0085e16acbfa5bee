#pragma once
// The department editor: departments and stores under their parent department, with their
// types, licences, business scope and (for the administrator) the online-shop credentials.

#include "forms/CodeTableWindow.h"

#include <functional>

class DepartmentEditor;
class QPlainTextEdit;
class QToolButton;

class TFormZL_BM : public CodeTableWindow {
    Q_OBJECT
public:
    explicit TFormZL_BM(QWidget *parent = nullptr);

    /// The business-scope pick-list, installed by the module that has it: shown over `owner`
    /// with the current text, it returns true on OK with the chosen names.
    using BusinessScopeChoice = std::function<bool(QWidget *owner, const QString &current, QStringList &chosen)>;
    static void SetBusinessScopeChoice(BusinessScopeChoice choice);

    DepartmentEditor &departments();
    QPlainTextEdit *DBMemo1 = nullptr; ///< the business scope of the current row
    QToolButton *btChoiceJyfw = nullptr;

public slots:
    void btChoiceJyfwClick();

    void columnsChanged() override;

private:
    void showScope();
    bool m_showingScope = false;
};
