#pragma once
// "[电子监管码]输入窗口": the supervision codes of one bill line: the line's codes on the left, the
// scan box (F1) and a second way in (F2) on the right; on an audited bill "[电子监管码]阅览窗口",
// which only shows them. Incoming bills paste a list as the second way; the outgoing entry
// (TFormInputJGBM2) extends this frame with its pick list. The caller shows it modally and frees
// it; it changes only the datasets it was given.

#include "SupervisionCodeEntry.h"

#include <QDialog>

class DataGrid;
class QFrame;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class QWidget;

class TFormInputJGBM1 : public QDialog {
    Q_OBJECT
public:
    /// `header` is the bill's header (ID, BMBM, SH), `line` its lines positioned on the line to
    /// edit, `codes` the bill's JG_JGDTB rows, `billKind` their DJLX ("RKD", "QCKCD", "XTD").
    TFormInputJGBM1(QWidget *owner, RowSet &header, RowSet &line, RowSet &codes, const QString &billKind);
    ~TFormInputJGBM1() override;

protected:
    TFormInputJGBM1(QWidget *owner, RowSet &header, RowSet &line, RowSet &codes, const QString &billKind,
                    SupervisionCodeEntry::Direction direction);

public:

    SupervisionCodeEntry &entry() { return m_entry; }

    QFrame *Panel1 = nullptr; ///< the entry panel
    QWidget *SidePanel = nullptr; ///< right of the codes: the second way in
    QLineEdit *Edit_Scan = nullptr;
    QPlainTextEdit *Memo_Batch = nullptr; ///< incoming only
    QPushButton *btImport = nullptr;      ///< incoming only
    DataGrid *DBGridEh1 = nullptr;
    QWidget *DBNavigator1 = nullptr;
    QToolButton *nbFirst = nullptr, *nbPrior = nullptr, *nbNext = nullptr, *nbLast = nullptr, *nbDelete = nullptr;
    QPushButton *btDeleteAll = nullptr;
    QPushButton *btOK = nullptr;

public slots:
    void Edit_ScanKeyPress();
    void btImportClick();
    void btDeleteAllClick();
    void nbDeleteClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void done(int result) override;

    void refreshFooter();
    /// Where F2 takes the focus.
    QWidget *m_secondInput = nullptr;

private:
    void step(int to);

    SupervisionCodeEntry m_entry;
};
