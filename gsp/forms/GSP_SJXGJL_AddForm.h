#pragma once
// 数据修改申请: the dialog of one data-modification request. Five radio buttons choose the kind of
// data, each with its own editors (code, pick button, name, item); only the checked group is
// bound to the request. An agreed request is only viewed.

#include "DataChangeRequests.h"
#include "RowSetModel.h"

#include <QDialog>

#include <array>
#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TFormGSP_SJXGJL_Add : public QDialog {
    Q_OBJECT
public:
    /// `listed`: the list whose current row is edited (上移/下移 walk it); none: a new request.
    TFormGSP_SJXGJL_Add(QWidget *owner, RowSetModel *listed);

    const Gsp::ChangeRequest &request() const { return m_request; }

    /// One kind's editors; the business-data group has no pick button.
    struct Group {
        QLineEdit *code = nullptr;
        QPushButton *pick = nullptr;
        QLineEdit *name = nullptr;
        QComboBox *item = nullptr;
    };
    std::array<QRadioButton *, 5> RB{};
    std::array<Group, 5> groups{};
    QComboBox *DBLookupComboboxEh_CK = nullptr;
    QLineEdit *DBEdit_BMMC = nullptr, *DBEdit_YNR = nullptr, *DBEdit_XNR = nullptr, *DBEdit_BGYY = nullptr,
              *DBEdit_SQR = nullptr;
    QDateEdit *DateTimePicker_RQ = nullptr;
    QCheckBox *DBCheckBox1 = nullptr;
    QPushButton *btPrior = nullptr, *btNext = nullptr, *btSave = nullptr, *btExit = nullptr;

public slots:
    void RB1Click(int index);
    void btSaveClick();
    void btPriorClick();
    void btNextClick();
    void btExitClick();
    /// The code typed (or chosen, `exact`) into the checked group is looked up.
    void lookUp(bool exact);
    void pickClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void load(const std::optional<qint64> &id);
    /// Shows the request in the editors, the checked group alone open.
    void bind();
    /// The editors' texts into the request.
    void take();
    int checkedIndex() const;
    void fillItems();

    RowSetModel *m_listed = nullptr;
    RowSetModel m_departments;
    Gsp::ChangeRequest m_request;
    bool m_changed = false;
    bool m_binding = false;
};
