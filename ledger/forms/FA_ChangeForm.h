#pragma once
// The asset card: a modal dialog in the mode "增加", "减少" or "修改" over the AssetCard of the
// register, with the pages 基本信息, 折旧信息 and 附属设备.

#include "FixedAssets.h"

#include <QDialog>
#include <QHash>

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QToolButton;
class QWidget;

class TFormFA_Change : public QDialog {
    Q_OBJECT
public:
    TFormFA_Change(QWidget *owner, const QString &mode, const QString &code = {});

    FixedAssets::AssetCard &card() { return m_card; }

    QLineEdit *Edit_Code = nullptr;
    QTabWidget *PageControl1 = nullptr;
    QComboBox *cbType = nullptr;
    QToolButton *btType = nullptr;
    QGroupBox *gbEntry = nullptr, *gbCut = nullptr;
    QDateEdit *dtInDate = nullptr, *dtUseDate = nullptr, *dtCutDate = nullptr;
    QTableWidget *gridAttachments = nullptr;
    QPushButton *btAttachAdd = nullptr, *btAttachDelete = nullptr;
    QPushButton *btVoucher = nullptr, *btDelete = nullptr, *btSave = nullptr, *btExit = nullptr;
    QToolButton *btFaSub = nullptr, *btAccDepSub = nullptr, *btDepExpSub = nullptr;

    /// The editor of a field of the card; null when the card has none for it.
    QWidget *editor(const QString &field) const { return m_editors.value(field); }

public slots:
    void Edit_CodeExit();
    bool SaveAsset(bool quiet);
    void btVoucherClick();
    void btDeleteClick();
    void btSaveClick();
    void btTypeClick();

private:
    QLineEdit *lineEdit(const QString &field, bool readOnly = false);
    QComboBox *comboBox(const QString &field, const QStringList &items, bool editable);
    void chooseAccount(const QString &tab, const QString &start, const QString &codeField, const QString &nameField);
    void loadCategories();
    void setUpMode();
    void showCard();
    void takeEditors();
    void takeAttachments();
    void showLabels();

    FixedAssets::AssetCard m_card;
    QHash<QString, QWidget *> m_editors;
    QHash<QString, QLabel *> m_labels;
    QLineEdit *m_entryNet = nullptr;
    bool m_showing = false;
};
