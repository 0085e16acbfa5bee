#pragma once
// The window of every bill form: the number field Edit_ID, the date, the header controls bound
// to row 0 of the header, the lines in the data grid DBGridEh1, the settlement lines in DBGridEh2
// where the kind has them, and the buttons every bill form shares with their handler slots.
// The rules are the BillModel's; a bill form derives from this, declares its header controls
// and grid columns, and adds nothing else of the frame.

#include "BillModel.h"
#include "HotKeys.h"

#include <QWidget>
#include <initializer_list>
#include <utility>

#include <QHash>

#include <functional>
#include <memory>

class BillGridDataSet;
struct GridColumn;
class DataGrid;
class QComboBox;
class QDateTimeEdit;
class QGridLayout;
class QHBoxLayout;
class QLineEdit;
class MemoEdit;
class QPushButton;
class QToolButton;

class BillFormBase : public QWidget {
    Q_OBJECT
public:
    /// The window of one bill kind on FormDM->MainConnection; `objectName` is the form class
    /// ("TFormXS_XSD"), also the key of its hot keys and grid layouts.
    BillFormBase(BillKind kind, const QString &objectName, QWidget *parent = nullptr);
    ~BillFormBase() override;

    BillModel &model() { return *m_model; }
    DataGrid *lineGrid() const { return DBGridEh1; }
    /// Null for kinds without settlement lines.
    DataGrid *settlementGrid() const { return DBGridEh2; }
    BillGridDataSet &lineData() { return *m_lineData; }

    /// BLL_2::SetFormViewOnly: the form becomes a viewer, a window of its own (not an MDI
    /// child) centred on the main window: the tool bar and the header's buttons hidden, the
    /// header's inputs disabled, the grids read-only, hot keys off; the bottom buttons stay.
    void setViewOnly();
    bool isViewOnly() const { return m_model->isViewOnly(); }
    /// Opens bill `billId` in the viewer (in review mode for the approval centre), shows it
    /// modally and returns when it is closed.
    void showViewOnly(const QString &billId, bool review);

signals:
    /// The window was closed (its close was not refused).
    void closed();

public:

    /// A text box in the header panel bound to the header field `field` (row 0): the user's
    /// edit goes to the header when the box is left, and the box follows the field.
    QLineEdit *addHeaderEdit(const QString &field, const QString &label, const QString &objectName = {});
    /// addHeaderEdit placed at `row`, `column` of the header grid: the caption there, the box in
    /// the next `span` columns.
    QLineEdit *placeHeaderEdit(const QString &field, const QString &label, int row, int column, int span = 1,
                               const QString &objectName = {});
    /// `widget` with its caption at `row`, `column` of the header grid, in the next `span` columns.
    void placeHeaderWidget(const QString &label, QWidget *widget, int row, int column, int span = 1);
    /// The members that take the boxes of placePartnerRows.
    struct PartnerBoxes {
        QLineEdit *&code;
        QPushButton *&choose;
        QLineEdit *&name;
        QComboBox *&department, *&operatorBox, *&settlement;
    };
    /// The two header rows a partner's bill begins with: row 1 the partner's code box (Edit_DWBM)
    /// under `partnerLabel`, its "..." button (btTS) and its read-only name (Edit_DWMC); row 2
    /// 部门, the operator under `operatorLabel` and 结算方式 (DBLookupComboboxEh_BM, _JBR, _JSFS).
    void placePartnerRows(const QString &partnerLabel, const QString &operatorLabel, const PartnerBoxes &boxes);
    /// Puts `button` (a box's "...") at the right end of the header box's own cell, so the two
    /// never overlap however wide the box spans.
    void attachBoxButton(QWidget *box, QWidget *button);
    /// A several-line header box bound to `field` (Ctrl+Enter starts a new line).
    MemoEdit *addHeaderMemo(const QString &field, const QString &label, const QString &objectName = QString());

public slots:
    void Edit_IDChange(const QString &text);
    void Edit_IDExit();
    void tbADDClick();
    void tbSaveClick();
    void tbDeleteClick();
    void tbPrintClick();
    void tbDCClick();
    void btOKClick();
    void btNotOKClick();
    /// Hot keys 701 and 702.
    void PriorBillClick();
    void NextBillClick();
    /// "结算历程(&H)" and "调阅凭证(&L)" of an audited bill.
    void btJSLCClick();
    void btJZPZClick();
    /// In a review or acceptance window the voucher button prints the bill instead, under
    /// `caption` when one is given.
    void letVoucherButtonPrint(const QString &caption = QString());

protected:
    /// Sets the controls from the model's state.
    virtual void updateControls();
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    /// Enter (without a hot key) in a header box moves the focus to the next box, passing over
    /// the "..." pick-list buttons beside the boxes; the grids and the barcode box "Edit_Codebar"
    /// keep their own Enter. True when the focus was moved and the key is consumed.
    bool enterMovesOn(QKeyEvent *event);

    /// A line the operator has not begun (no drug); Down and Insert add no second such line.
    virtual bool lineIsBlank(int row) const;
    /// Where a new bill starts: the first cell typed into (the drug) of its empty line; bills
    /// whose lines come from their partner start at the partner instead.
    virtual void focusNewLine();
    // After lines were taken over from another bill the clerk goes on in them, not in the button.
    void focusTakenLines();
    /// Appends a blank line to an editable bill; false when the bill refuses or the last line
    /// is still blank (it becomes the current line).
    bool appendBlankLine();

    /// The supervision codes of the current line (TFormInputJGBM1 under the kind's code); the
    /// number of codes, which became the line's quantity, then runs the line's arithmetic.
    void editLineTraceCodes();

    /// The header panel's grid (label and control pairs), for the kind's own controls.
    QGridLayout *headerPanel() const { return m_headerGrid; }
    /// A tool button of the kind's own, after the shared ones.
    QToolButton *addToolButton(const QString &name, const QString &caption);
    /// Puts the footer texts by upper-case field name under the line grid's columns; the other
    /// columns show no footer.
    void showFooterTexts(const QHash<QString, QString> &footers);
    /// Opens the sheet import of the line grid's columns under the import key `key`; when it
    /// added lines, `complete` fills them in under the wait cursor. A database error is shown.
    void importLines(const QString &key, const std::function<void()> &complete);
    /// The upper-case field of the line grid's column whose button was clicked on `row` (which
    /// becomes the current line); empty for a column outside the grid.
    QString lineButtonField(int column, int row);
    /// Appends a column to the line grid's layout (between its beginUpdate and endUpdate): an
    /// editable column has a blue title, a read-only one the window's; `button` gives its cell
    /// the edit button. Returns the column for further settings.
    GridColumn &addLineColumn(const QString &field, const QString &title, int width, bool editable, bool button);
    /// The operator's look of the line grid, called once the form has built its columns: the
    /// decimals of GG_TB_XS, the operator's stored layout under `layoutKey` (none when empty),
    /// and the fixed cost columns with `costColumns` hidden from an operator without SEE_CB.
    /// A column whose width the operator stored is not widened to its contents; a typed number
    /// keeps no more decimals than the bill's column stores. A database error is shown.
    void applyLineLayout(const QString &layoutKey, const QString &costColumns);
    /// 表栏: the column set-up of the line grid under the key and cost columns given to
    /// applyLineLayout, then the stored layout again.
    void editLineColumns();
    /// Puts the focus on the current line's cell of `field` in the line grid (the drug code
    /// when `field` is empty); the grid alone when it has no such column.
    void focusLineField(const QString &field);
    /// The hot keys the windows of a partner's bill share: 101 the number box, 701
    /// and 702 the neighbouring bills, 501 and 502 audit and un-audit (while they are offered)
    /// and, while the bill may be edited, 102 the date, 111 the department, 121 the partner, 161
    /// the operator, 341 the settlement method, 352 the remark and 361 the line's drug code.
    /// True when `command` is one of them (taken even when it does nothing now).
    bool runSharedHotKey(int command);
    /// Puts the focus on the header box of `field` among `boxes` (a null box is passed over),
    /// else on the line's cell of it.
    void focusHeaderOrLine(const QString &field, std::initializer_list<std::pair<const char *, QWidget *>> boxes);

    /// Ends the grid's cell edit so that what is typed counts before an action.
    void commitEdits();

private:
    struct Binding {
        QString field;
        QLineEdit *edit = nullptr;
        MemoEdit *memo = nullptr;
        QString text() const;
        void setText(const QString &text) const;
        bool isModified() const;
        void setModified(bool modified) const;
        void setReadOnly(bool readOnly) const;
    };
    void bindHeaderBox(const QString &field, const Binding &binding);
    /// Shows the header's values; `all` false leaves a box that is being typed in alone.
    void refreshHeader(bool all);
    /// The viewer's header: inputs disabled, buttons (not check boxes) hidden.
    void disableHeaderInputs();
    QToolButton *toolButton(const QString &name, const QString &caption);

    std::unique_ptr<BillModel> m_model;
    std::unique_ptr<BillGridDataSet> m_lineData, m_settlementData;
    THotKeyTable m_hotKeys;
    std::vector<Binding> m_bindings;
    // The box whose text was last written into the header and that text: a non-empty entry the
    // bill did not keep (cleared or put back) was refused, and Enter leaves the focus there.
    QLineEdit *m_enteredBox = nullptr;
    QString m_enteredText;
    QGridLayout *m_headerGrid = nullptr;
    QHBoxLayout *m_tools = nullptr;
    QLineEdit *Edit_ID = nullptr;
    QDateTimeEdit *DateTimePicker1 = nullptr;
    DataGrid *DBGridEh1 = nullptr;
    DataGrid *DBGridEh2 = nullptr;
    QToolButton *tbADD = nullptr, *tbSave = nullptr, *tbDelete = nullptr, *tbPrint = nullptr, *tbDC = nullptr;
    QPushButton *btOK = nullptr, *btNotOK = nullptr, *btJSLC = nullptr, *btJZPZ = nullptr;
    bool m_refreshing = false;
    bool m_voucherPrints = false;
    QString m_layoutKey, m_costColumns;
};

namespace BLL_2 {
/// Turns a bill form into a viewer (BillFormBase::setViewOnly).
void SetFormViewOnly(BillFormBase *form);
} // namespace BLL_2
