#pragma once
// What a GSP record is to the list-and-edit engine: its table, columns with their captions and
// kinds, the required checks, the period and department rules, the variant it uses, its print
// key and menu item, and the named hooks for what a definition cannot say. The list window and
// the one-row dialog (forms/GSP_ListForm.h, forms/GSP_AddForm.h) are built from it; the
// widget-free halves are GspList and GspEditor. docs/architecture.md tells how to add one.

#include "Database.h"
#include "RowSet.h"
#include "SqlCondition.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class GspEditor;
class RowSet;

namespace Gsp {

/// How a dialog field is edited.
enum class FieldKind {
    Text,     ///< a line edit
    Memo,     ///< several lines
    Number,   ///< a number with `decimals`
    Date,     ///< a date picker; stored as the day's first second
    DateTime, ///< a date picker and a time picker; a new row starts at the server's clock
    Choice,   ///< a drop-down of `choices` that also takes typed text (or only them: `fixed`)
    Carrier,  ///< a carrier of GSP_CYDW, its ID stored (DMForm::OpenCarriers)
    Employee, ///< a name chosen from the employees of the row's department (`post` limits them)
    Signature, ///< a name filled by the password sign-off of an employee (`post` limits them)
    Master,    ///< an item of `master` in the row's department, chosen by its number, stored by ID
    Partner    ///< a partner's code, typed or picked (`partnerKind`), filling `partnerColumns`
};

/// One field of the dialog, in the order the dialog shows them.
struct Field {
    QString name = {};  ///< the record table's column
    QString label = {}; ///< the dialog's label ("培训内容：")
    FieldKind kind = FieldKind::Text;
    QStringList choices = {};
    bool fixed = false;      ///< Choice: no other value can be typed
    bool remembered = false; ///< Text: the box offers every value stored before
    QString remembersFrom = {}; ///< remembered: the table whose values are offered; empty: the record's
    QVariant initial = {};        ///< the value of a new row
    int decimals = 2;        ///< Number
    QString post = {};            ///< Employee, Signature: the post the employees must hold
    bool readOnly = false;
    /// Editable only while the row is not approved (the approval variant's tag 5 and above).
    bool locks = true;
    /// Editable only for operators who hold this other right ("ChangeBillRQ").
    QString right = {};
    /// Master: the items' table ("GSP_JLQJ"), the number the box shows and the item's columns
    /// that come into the row (shown, not written: fields with `stored` off).
    QString master = {};
    QString masterNumber = {};
    QStringList masterShows = {};
    bool stored = true; ///< off: shown only, not a column of the record's table
    /// Kept and written with the row but not shown (filled by the look-ups and hooks).
    bool hidden = false;
    /// A pick button beside the box (object name `pickButton`): "TSFL" the special-drug
    /// categories and "JYFW" the business scopes, whose ticked names ("、") replace the field.
    /// Empty: no button.
    QString pick = {};
    QString pickButton = {};
    /// The tab page the field sits on ("患者信息"), in the order the pages first appear; empty:
    /// above the pages.
    QString page = {};
    /// Partner: the pick-list's start ("KH", "GHS") and the columns a partner fills (record column
    /// <- BM_WLDW column, the field itself <- "BM" first).
    QString partnerKind = {};
    std::vector<std::pair<QString, QString>> partnerColumns = {};
    /// DateTime: the time picker's display format; empty shows the seconds ("HH:mm:ss").
    QString timeFormat = {};
    /// Partner: the warning when a typed text finds none; empty: "无符合条件的[<label>]！".
    QString partnerNotFound = {};
};

/// One column of the list grid, in grid order.
struct GridColumn {
    QString name = {};  ///< a column of the list statement
    QString title = {}; ///< the grid's title
    bool hidden = false;
    QString format = {}; ///< dates: a Qt format ("yyyy-MM-dd"); numbers: "0.00"
    bool readOnly = false; ///< line grids: a column the operator does not type into
    QStringList choices = {}; ///< line grids: a drop-down list of the usual texts; any text may be typed
    bool number = false; ///< a quantity, price or amount: printed right-aligned with two to four decimals
    bool checkBox = false; ///< a 'T'/'F' column shown as a check box
};

enum class Rule {
    Filled,   ///< "请先填写[caption]！"
    Selected, ///< "请先选择[caption]！"
    NotZero   ///< "[caption]不能为零！"
};

/// A check of the save, in the order given; the first failure stops the save.
struct Required {
    QString column = {}; ///< "BMBM" for the department box
    QString caption = {};
    Rule rule = Rule::Filled;
};

/// A box of the list's filter panel whose content, when not empty, adds its condition at the
/// next 汇总; every text is bound.
struct ListFilter {
    enum class Match {
        Equals,   ///< the whole text
        Contains, ///< the text anywhere
        Carrier,  ///< a carrier chosen (with "全部"), compared with the carrier's ID
        Custom    ///< `condition` makes the condition of the choice
    };
    QString name = {};   ///< the box's object name ("Edit_XM")
    QString label = {};  ///< "姓名："
    QString column = {}; ///< as the statement names it ("XM", "C.ID")
    Match match = Match::Contains;
    /// A box of the names of the employees holding this post (处方开据岗) in the list's
    /// department, filled again when the department changes; any name may be typed.
    QString post = {};
    /// `choices` as radio buttons (the first checked) instead of a drop-down.
    bool radio = false;
    /// A drug code box with its pick button and the drug's name; leaving it looks the drug up.
    /// The condition: a line of `column` (the line table, "XSD_MX") of the bill holds the drug.
    bool drug = false;
    QStringList choices = {}; ///< a fixed-choice box instead of a text box; "" or "全部" adds nothing
    /// A box offering every value of `column` stored in the record's table (a person file's
    /// name box); any other text may be typed.
    bool remembered = false;
    /// 汇总 needs it filled ("请先填写[label]！"); the list stays as it was until then.
    bool required = false;
    /// Custom: the condition of a choice, given the list's department ("%": the operator's).
    std::function<SqlCondition(const QString &value, const QString &department)> condition = {};
    /// A code box with a pick button and the name beside it: "GHS" the supplier pick-list, "YP"
    /// the drug pick-list. Leaving the box after typing looks the text up with `lookUp` (every
    /// value bound): none warns `notFound` and empties the box, several are chosen among.
    QString pick = {};
    std::function<Db::Rows(Db::Connection &, const QString &text)> lookUp = {};
    QString notFound = {};
    /// The box's text is a report variable of the list, named by its label ("姓名"); off: the
    /// prints do not know it.
    bool printed = false;
};

/// The in-memory filter box ("过滤(F1)："): a row stays when `startsWith` begins with the text or
/// one of `contains` holds it.
struct FilterBox {
    QString startsWith = {};
    QStringList contains = {};
    bool isEmpty() const { return startsWith.isEmpty(); }
};

/// Where the from picker starts.
enum class PeriodStart { WorkDate, MonthStart, YearStart };

/// A table whose rows belong to a record and go with it when it is deleted.
struct Dependant {
    QString table = {};
    QString column = {}; ///< holds the record's key
};

struct Record;

/// What the stock panel holds when one of its buttons runs.
struct PanelChoice {
    QString category = QStringLiteral("%"); ///< the category box's code; "%": every category
    QStringList checked = {};               ///< the names of the checked filters
    QHash<QString, QString> days = {};      ///< the day boxes' texts by their ini key
    bool has(const QString &filter) const { return checked.contains(filter); }
};

/// A check box of the stock panel, with a day box when `dayKey` is set.
struct PanelFilter {
    QString name = {};    ///< "ZDYH"; the check box is CheckBox_<name>
    QString caption = {}; ///< "重点养护药品"
    QString dayKey = {};  ///< "GQTS": the box Edit_GQTS, kept in the record's ini section
    QString dayDefault = {};
};

struct PanelButton {
    QString name = {}; ///< "btGetData"
    QString caption = {};
    std::function<void(GspEditor &, const PanelChoice &)> run = {};
};

/// The generation panel (Panel_Limit) under the lines of a record not yet stored: the category
/// box, filters and buttons that turn the department's stock rows into lines.
struct StockPanel {
    bool category = true; ///< the "药品类别：" box
    std::vector<PanelFilter> filters = {};
    std::vector<PanelButton> buttons = {};
    QString iniSection = {}; ///< Default.ini section of the day boxes: read on opening, written on closing
    /// "提醒设置(&R)" after the buttons, so it is offered (like the panel) only for a new record
    bool remindButton = false;
    bool isEmpty() const { return buttons.empty(); }
};

/// Header with lines: the line table (its name ends in _MX), whose rows carry the header's ID and
/// a line number XH, edited in a grid of the dialog and written in the header's transaction.
struct Lines {
    QString table = {};
    std::vector<GridColumn> columns = {}; ///< the line grid's columns, which are the columns written
    /// The per-line drug look-up on YPBM: line column ← BM_YP column; SL becomes 1.
    std::vector<std::pair<QString, QString>> drugColumns = {};
    std::vector<Required> required = {}; ///< checked on every line, "第N行" before the message
    /// The pick button offers the drugs in stock of the row's department, several at once; each
    /// goes through the line look-up, a new line before every one after the first.
    bool pickWithStock = false;
    /// Set: the SCPH cell's button opens the batch pick-list of the line's drug in the
    /// department; line column ← chosen batch (SCPH, SCRQ, YXQZ, CKBM, CKMC, HWBH, KYSL, DWMC).
    std::vector<std::pair<QString, QString>> batchColumns = {};
    /// The lines are rows of the record's own table (`table` is the record's): one dialog enters
    /// a day's rows of a department, and saving stamps the header's date, department and the
    /// operator (into RQ, BMBM, BMMC and `person`) on every row and writes them in one
    /// transaction. The header (date, department) is not a row of its own.
    bool ownRows = false;
    QString person = {}; ///< ownRows: the column that takes the operator's name ("YHR")
    bool isEmpty() const { return table.isEmpty(); }
};

/// A detail list under the master list: the rows of another record whose `masterColumn` holds
/// the master row's key, read again whenever the master row changes.
struct Detail {
    QString title = {};        ///< the caption over its grid
    QString masterColumn = {}; ///< "SBID"
    std::shared_ptr<const Record> record = {};
};

/// A register's check box that reads another source (按调拨单汇总): its own select, department
/// column and title of one column while checked; a condition naming `refusedWord` is refused.
struct ListSwitch {
    QString name = {};    ///< "CheckBox1"
    QString caption = {}; ///< "按调拨单汇总"
    QString listSelect = {};
    QString departmentColumn = {};
    QString relabelColumn = {}; ///< "DWMC"
    QString checkedTitle = {};  ///< its title while checked ("配送门店")
    QString uncheckedTitle = {};
    QString refusedWord = {};   ///< "DWBM"
    QString refusal = {};       ///< the warning shown instead of the summary
    bool isEmpty() const { return name.isEmpty(); }
};

/// A month sheet: no dialog; the list's own grid edits the rows of one year `N`, month `Y` and
/// department `BMBM`, one per day `R`, made in memory for a month without rows (every flag "F")
/// and saved or deleted as a whole. The table's unique key (N, Y, BMBM, R) keeps two operators
/// from storing one month twice.
struct Sheet {
    QStringList flags = {}; ///< "T"/"F" columns, shown as check boxes
    /// A value entered in a column beginning with `prefix`, other than `recorder` and those of
    /// `keep`, gives `recorder` the operator's name while it is empty.
    struct Recorder {
        QString prefix = {};
        QString recorder = {};
        QStringList keep = {};
    };
    std::vector<Recorder> recorders = {};
    QString deleteQuestion = {}; ///< asked before 删除 removes the loaded month
    bool isEmpty() const { return deleteQuestion.isEmpty(); }
};

/// The named hooks of a record; every one is optional.
struct Hooks {
    /// A new row, after the fields' initial values and the department.
    std::function<void(GspEditor &)> newRow = {};
    /// A row was loaded or a new one started (after `newRow`).
    std::function<void(GspEditor &)> loaded = {};
    /// After the required checks: false refuses the save (the hook showed its message and may
    /// name the field to focus).
    std::function<bool(GspEditor &, QString &focus)> check = {};
    /// Inside the save transaction, after the row was written.
    std::function<void(GspEditor &, Db::Connection &)> saved = {};
    /// Inside the approval transaction: the record's side effects of approving (`on`) or
    /// un-approving.
    std::function<void(GspEditor &, Db::Connection &, bool on)> approved = {};
    /// A field was given another value (by the operator or a look-up); not called for what the
    /// hook itself sets.
    std::function<void(GspEditor &, const QString &field)> changed = {};
    /// A drug was chosen: its BM_YP row, after the drug columns were copied.
    std::function<void(GspEditor &, const Db::Row &drug)> drugChosen = {};
    /// The record's own drug search (a code from the pick-list when `exact`); every value bound.
    /// None: refused, the hook showed why. Unset: the engine's search.
    std::function<std::optional<Db::Rows>(GspEditor &, Db::Connection &, const QString &text, bool exact)> findDrugs = {};
    /// A Choice or Text field was typed or chosen (its value is in the row).
    std::function<void(GspEditor &, const QString &field)> entered = {};
    /// A line's drug was found: the record fills the line (and may add lines) instead of copying
    /// the line's drug columns; false when nothing was taken (the hook said why).
    std::function<bool(GspEditor &, int row, const Db::Row &drug)> lineDrug = {};
    /// A batch number was typed into a line's SCPH: the record fills the line from it; false
    /// drops the text (the hook said why).
    std::function<bool(GspEditor &, int row, const QString &batch)> lineBatch = {};
    /// The items a Choice field offers for the row as it is now (a carrier's drivers); unset or
    /// none: the field's own choices.
    std::function<std::optional<QStringList>(const GspEditor &, const QString &field)> choices = {};
    /// Whether a field may be edited now (beyond approval and rights); unset: it may.
    std::function<bool(const GspEditor &, const QString &field)> editable = {};
    /// A register row double-clicked: the acceptance lines whose inspection pictures it shows
    /// (`audited`: the acceptance is audited); none: nothing to show (the hook said why).
    std::function<std::optional<Db::Rows>(Db::Connection &, const RowSet &rows, int row, bool &audited)> pictures = {};
    /// Before the delete question: false refuses the delete of a list row with `refusal`.
    std::function<bool(const RowSet &rows, int row, QString &refusal)> removable = {};
};

/// A button of the list's tool bar that a definition adds ("自动生成重点养护品种"); it runs with
/// the department chosen ("%" for 全部) and its box's text, and the list is summed up again
/// when it returns true.
struct ListAction {
    QString name = {};    ///< the action's object name ("tbGenerate")
    QString caption = {};
    std::function<bool(Db::Connection &, const QString &department, const QString &departmentText)> run = {};
    /// Instead of `run`: an action on the list's current row (nothing without one).
    std::function<bool(Db::Connection &, const RowSet &rows, int row)> onRow = {};
    /// The button's caption for the current row (-1: none); unset: `caption` always.
    std::function<QString(const RowSet &rows, int row)> captionOf = {};
};

/// One GSP record kind.
struct Record {
    QString member = {};        ///< "YGPXJL": the windows are named FormGSP_<member>_List and _Add
    QString table = {};         ///< "GSP_YGPXJL"
    QString caption = {};       ///< the list window's caption
    QString dialogCaption = {}; ///< the dialog's, before "－编辑" / "－新增"; empty: the list's
    QString menuItem = {};      ///< the main menu's item that opens the list
    QString reportKey = {};     ///< ShortName of its GSP_BB row
    QString conditionsKey = {}; ///< the conditions dialog's key; empty: no 条件 button
    QString editCaption = QStringLiteral("编辑[&M]");

    // ---- the list -------------------------------------------------------------------------
    QString periodColumn = {}; ///< empty: a list without period (no pickers, no period box)
    QString periodLabel = {};  ///< "培训时间："
    bool periodHasTime = true; ///< bound as "… 00:00:00" to "… 23:59:59"; else the bare days
    bool printsTimes = false;  ///< the prints' period texts carry those times too
    PeriodStart periodStart = PeriodStart::WorkDate;
    bool departments = true; ///< BMBM/BMMC, the department box and scope
    /// The list's department box and scope; off for a person file over a departmental table.
    bool listDepartments = true;
    /// Off: the department is that of the row's Master item and no column of the record; the
    /// dialog's department box only narrows the items offered.
    bool storesDepartment = true;
    QString departmentColumn = QStringLiteral("BMBM"); ///< as the list statement names it ("Z.BMBM")
    bool clinics = false;    ///< the department boxes offer the clinic sections (科室) too
    bool dialogClinics = false; ///< only the dialog's department box offers them (the list's does not)
    /// The dialog's department may stay empty: its box starts with an empty item and a new row
    /// starts without a department.
    bool departmentOptional = false;
    /// The department box's label in the list and in the dialog; empty: "部门：", "部    门：".
    QString departmentLabel = {};
    QString dialogDepartmentLabel = {}; ///< the dialog's own, before `departmentLabel`
    /// The dialog shows the department's plain name read-only beside its box (Edit_BMMC).
    bool departmentNameBox = false;
    /// The list statement up to its conditions ("select … from … where …"); empty:
    /// "select * from <table>", the period making its where.
    QString listSelect = {};
    QString orderBy = QStringLiteral("ID");
    QString keyColumn = QStringLiteral("ID"); ///< the list column a row is found again by
    QString costColumns = {}; ///< hidden without the cost right ("[DJ][JE]")
    std::vector<GridColumn> grid;
    std::vector<ListFilter> filters;
    FilterBox filterBox;
    bool readOnly = false; ///< a register: no 新增, 编辑, 删除 and no dialog
    bool titleSorts = true; ///< a grid title click sorts the rows in memory
    bool titleVariable = false; ///< its prints answer 标题 with the caption
    /// The prints' 部门 is the department box's text without its blanks; off: as the box shows it
    /// (the registers' indented name).
    bool trimsDepartmentText = true;
    bool layoutButton = true;   ///< 表栏 on the tool bar
    bool adds = true;           ///< 新增 and 编辑 (off: a list that decides or deletes only)
    bool removes = true;        ///< 删除 on the tool bar
    bool quickPrint = false;    ///< without a report key: 打印 prints the grid as a plain table
    /// The drug category tree beside the grid (tv_lb): the list keeps to the category chosen
    /// and those below it, on this column ("Y.LB"); empty: no tree.
    QString categoryColumn = {};
    bool summaryOnOpen = false; ///< the list is summed up as the window opens
    QString gridHint = {};      ///< the list grid's tool tip
    /// Footer: "合计" under this column and the sums of `footerSums` (none: no footer).
    QString footerTitleColumn = {};
    QString footerSums = {};
    ListSwitch listSwitch;
    std::vector<Dependant> dependants;
    /// Master with detail lists: the grids under the master grid, each with 新增, 编辑 and 删除 in
    /// its pop-up menu; a detail's dialog takes the master key when adding.
    std::vector<Detail> details;
    bool detailsBeside = false; ///< the detail pages sit at the master grid's right edge, not under it
    /// The prints name the period (the quick table's "日期范围:", 起始日期 and 截止日期); off: only
    /// 部门 (the equipment's and instruments' record lists).
    bool printsPeriod = true;
    /// The list's template prints are answered 部门 and the printed filter boxes' texts; off: the
    /// list's report has no variables of its own (the transport records').
    bool listVariables = true;
    Lines lines;
    Sheet sheet;
    std::vector<ListAction> listActions;
    StockPanel panel;
    bool remindButton = false; ///< "提醒设置(&R)" among the dialog's buttons opens the GSP reminder settings

    // ---- the dialog -----------------------------------------------------------------------
    /// 上移/下移 step the list's rows in a dialog opened by 编辑; off: never offered (stepping
    /// would drop the unsaved lines of a dialog that edits several rows).
    bool steps = true;
    bool escCloses = true; ///< Esc closes the dialog (with the unsaved-data question)
    std::vector<Field> fields;
    std::vector<Required> required;
    /// The drug look-up on YPBM: record column ← BM_YP column; empty: no drug look-up. A drug
    /// chosen also sets SL to 1 when the record has SL.
    std::vector<std::pair<QString, QString>> drugColumns;
    /// Drug look-up within stock: only enabled drugs with available stock in the row's
    /// department, found by the approval number too; the batch chosen fills these columns
    /// (record column ← SCPH, SCRQ, YXQZ, CKBM, CKMC, HWBH or KYSL of the stock row).
    bool drugInStock = false;
    /// The drug's pick button opens only once a department is chosen ("请先填写[部门]！"): the
    /// drugs offered are the department's.
    bool drugNeedsDepartment = false;
    /// The dialog's buttons are spaced out to four characters ("保    存(&S)"), as the bills' are.
    bool spacedButtons = false;
    std::vector<std::pair<QString, QString>> batchColumns;

    // ---- variants -------------------------------------------------------------------------
    /// Numbered record: the key ID is a text number of this kind (DMForm::NextBillNumber).
    QString numberKind = {};
    /// Numbered record: the column that takes the maker's name when a number is started; empty:
    /// none.
    QString makerColumn = QStringLiteral("ZDR");
    QString numberLabel = {}; ///< the number box's label; empty: "编    号："
    /// Approval: the row carries SH and SHR and the dialog has 审核通过 and 取消审核.
    bool approval = false;
    /// The bill-right kind (empty: none) that 审核通过 and 取消审核 ("OK", "Not OK"), the
    /// dialog's 打印 ("Print") and the list's 删除 ("Delete") and 导出 ("Export") check.
    QString billRights = {};
    /// 审核通过 saves first and then asks for the "OK" right (the transport record); off: the
    /// right is asked first and nothing is saved when it is refused.
    bool rightAfterSave = false;
    /// The list's 删除 and 导出 ask for "Delete" and "Export" of `billRights`; off: only the
    /// dialog's approval and print ask.
    bool listBillRights = true;
    /// The dialog's own 打印 of the one row with this GSP template (empty: no such button).
    QString dialogPrintKey = {};
    /// A signed row is locked for everybody but its signer: when this column is filled with
    /// another name than the operator's, 保存 and the editors (tag 5) are off.
    QString signerColumn = {};
    QString printTitle = {}; ///< the title text of the dialog's print; empty: the dialog's caption

    /// The engine's names (BMBM, BMMC, CZY) kept under other names in the record's table
    /// ({"BMBM", "HouseCode"}); the dialog, its checks and hooks use the engine's names.
    std::vector<std::pair<QString, QString>> tableNames;

    Hooks hooks;

    /// The table's column of an engine name, and the reverse (both case-insensitive).
    QString tableColumn(const QString &name) const;
    QString engineColumn(const QString &column) const;
    QString layoutKey() const { return QStringLiteral("FormGSP_") + member + QStringLiteral("_List"); }
    QString addCaption() const { return dialogCaption.isEmpty() ? caption : dialogCaption; }
    bool numbered() const { return !numberKind.isEmpty(); }
    bool listsDepartments() const { return departments && listDepartments; }
    bool hasDrugLookUp() const { return !drugColumns.empty(); }
    const Field *field(const QString &name) const;
};

/// Several partners match a typed Partner field: the index of the one chosen (`cancelled` set
/// when the operator cancelled). The windows install it; unset, the first is taken.
using ChoosePartner = std::function<int(const Db::Rows &partners, bool &cancelled)>;
void SetPartnerChooser(ChoosePartner chooser);
const ChoosePartner &PartnerChooser();

/// The drug columns of most drug records: YPBM, YPMC, YPGG, JXMC, SCCJ, TYMC, JLDW.
std::vector<std::pair<QString, QString>> StandardDrugColumns();

} // namespace Gsp
