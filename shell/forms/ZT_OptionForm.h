#pragma once
// "账套选项": the options of the account set and of this computer, page by page.

#include "AccountSetOptions.h"

#include <QDialog>
#include <QHash>

#include <functional>

class DataGrid;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

class TFormZT_Option : public QDialog {
    Q_OBJECT
public:
    /// Opens the datasets and fills every box. Throws Db::Error.
    explicit TFormZT_Option(TFormDM &dm, QWidget *parent = nullptr);

    AccountSetOptions &rules() { return m_rules; }
    /// The file dialog of the barcode file; an empty name is a cancel. Tests replace it.
    void setFileChooser(std::function<QString()> chooser) { m_chooseFile = std::move(chooser); }

public slots:
    void btSaveClick();
    void btExitClick();
    void BitBtn1Click();
    void Image1Click();
    void btGHSClick();
    void btKHClick();
    void DBLookupComboboxEh_JSFSKeyValueChanged();
    void DBGridEh2Columns1EditButtonClick();
    void ComboBox_FontNameChange();
    void DBEdit_FontSizeChange();
    void ColorBox_FontColorChange();

private:
    void FormCreate();
    QWidget *pageGeneral();
    QWidget *pageCounter();
    QWidget *pageAccounts();
    QWidget *pageDecimals();
    QWidget *pagePaging();
    QWidget *pageGsp();
    QWidget *pageWeChat();
    QWidget *pageInsurance();
    QWidget *pageOther();

    QLineEdit *textBox(const QString &column, const char *name);
    QLineEdit *numberBox(const QString &column, const char *name, int width = 60);
    QCheckBox *flagBox(const QString &column, const char *name, const QString &caption);
    QLineEdit *plainEdit(const char *name, const QString &text, int width = 0);
    QCheckBox *plainCheck(const char *name, const QString &caption, bool checked);
    QComboBox *listBox(const char *name, const QStringList &items, const QString &current, bool editable = true);

    /// A typed code in a partner box is looked up when the box is left.
    void partnerTyped(const QString &kind);
    void showPartner(const QString &kind, const QString &name);
    void showAdvertising();
    /// The boxes' values into the rules before a save.
    void collect();
    void focusBox(const QString &key);

    AccountSetOptions m_rules;
    std::function<QString()> m_chooseFile;

    QTabWidget *PageControl1 = nullptr;
    QWidget *TabSheetAccounts = nullptr;
    QWidget *TabSheetGsp = nullptr;
    QPushButton *btSave = nullptr;
    QPushButton *btExit = nullptr;
    QPushButton *btGHS = nullptr;
    QPushButton *btKH = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *Image1 = nullptr;
    QLineEdit *DBEdit_GHS = nullptr;
    QLineEdit *DBEdit_KH = nullptr;
    QLabel *Label_GHSMC = nullptr;
    QLabel *Label_KHMC = nullptr;
    QComboBox *DBLookupComboboxEh_JSFS = nullptr;
    QLabel *Label_JSFSMC = nullptr;
    QComboBox *ComboBox_FontName = nullptr;
    bool m_fontChosen = false; ///< the operator picked a font: it is written on save
    QComboBox *ColorBox_FontColor = nullptr;
    QLineEdit *DBEdit_FontSize = nullptr;
    QLineEdit *DBEdit_AdvWord = nullptr;
    DataGrid *DBGridEh1 = nullptr; ///< decimals
    DataGrid *DBGridEh2 = nullptr; ///< account codes

    /// The GG_XTBL boxes by column (upper case).
    QHash<QString, QLineEdit *> m_texts;
    QHash<QString, QCheckBox *> m_flags;
    QHash<QString, QComboBox *> m_lists;
    /// The Default.ini boxes by object name.
    QHash<QString, QWidget *> m_boxes;
    QButtonGroup *m_tc = nullptr;
    QButtonGroup *m_fs = nullptr;
    QButtonGroup *m_jd = nullptr;
};
