/*
 * Lays a template and its data out as a document of pages in three passes: master rows are split
 * into groups, bands are assigned to pages, and then each band's elements are evaluated. Planning
 * comes before evaluation so that the total page count and the rows of each page are known when an
 * expression asks for them. Expressions call back into Layout, which answers from the current
 * page, row and band, so these must be set before an element is evaluated. Problems are gathered
 * in the document and the layout goes on. designItem builds a single element without report data.
 */
#include "ReportLayout.h"

#include "ReportExpression.h"
#include "ReportFormat.h"

#include <QFile>
#include <QHash>

#include <algorithm>

namespace Report {

// Gives the texts in reading order, top to bottom and then left to right. Tops are compared
// exactly, so two items share a line only when their tops are equal; items at the same place keep
// the order they were laid out in.
QStringList Page::texts() const
{
    std::vector<const PageItem *> ordered;
    for (const PageItem &i : items) {
        const ElementKind k = i.element->kind;
        if (!i.blank && (k == ElementKind::Text || k == ElementKind::Field || k == ElementKind::Barcode ||
                         k == ElementKind::QrCode))
            ordered.push_back(&i);
    }
    std::stable_sort(ordered.begin(), ordered.end(), [](const PageItem *a, const PageItem *b) {
        if (a->rect.top() != b->rect.top())
            return a->rect.top() < b->rect.top();
        return a->rect.left() < b->rect.left();
    });
    QStringList out;
    for (const PageItem *i : ordered)
        out << i->text;
    return out;
}

const PageItem *Page::item(const QString &elementName, int occurrence) const
{
    // The count goes down only on a name match, because && skips its right side otherwise.
    // Occurrence 0 is the first match, 1 the second; a number past the last match ends in nullptr.
    for (const PageItem &i : items)
        if (i.element->name == elementName && occurrence-- == 0)
            return &i;
    return nullptr;
}

namespace {

// Slack for heights added up in floating point, so that a band which exactly fills the page is not
// pushed to the next by a rounding error.
constexpr double kEpsilon = 1e-6;

// A band as placed on a page, with the rows its expressions see.
struct Placed {
    const Band *band = nullptr;
    double x = 0; // from the left margin
    double y = 0; // from the paper's top
    // -1 where the band belongs to no single row: page bands, the title and blank lines. bandRow
    // chooses the row for the first two when the page is filled.
    int row = -1;
    bool blank = false;
    RowRange group;
};

// The row range is half open: rows 10 to 19 are {10, 20}, and a page without rows has equal ends.
struct PagePlan {
    std::vector<Placed> bands;
    RowRange rows; // master rows printed on the page
};

// A data band in the order the data brings it.
struct Instance {
    const Band *band;
    int row;
    RowRange group;
};

// Runs once: run moves the document out at its end. It answers expressions as their EvalContext,
// from m_page, m_row and m_placed.
class Layout : public EvalContext {
public:
    Layout(const Template &tpl, const ReportData &data, const LayoutOptions &options)
        : m_data(data), m_options(options)
    {
        // The template is copied and owned by the document because page items hold pointers to its
        // elements; they stay valid for as long as the document keeps its source.
        m_doc.source = std::make_shared<const Template>(tpl);
        m_tpl = m_doc.source.get();
        // Read once, so that DATE and TIME are the same on every page.
        m_now = options.now.isValid() ? options.now : QDateTime::currentDateTime();
    }

    Document run()
    {
        const Template &t = *m_tpl;
        m_doc.title = t.name;
        m_doc.pageSize = t.page.size();
        m_doc.landscape = t.page.landscape;
        m_doc.copies = std::max(1, m_options.copies);
        m_master = t.band(BandType::MasterData);
        // A missing dataset is reported and then treated as one without rows, so at least one page
        // still comes out.
        if (m_master) {
            m_masterSet = m_data.dataset(m_master->dataset);
            if (!m_masterSet)
                problem(QStringLiteral("没有数据集%1").arg(m_master->dataset));
        }
        m_rows = m_masterSet ? m_masterSet->rowCount() : 0;
        // Evaluation moves the dataset's current row, so it is noted here and put back after the
        // last page.
        m_savedMasterRow = m_masterSet ? m_masterSet->currentRow() : -1;
        // An option of 0 or more overrides the band's own count, so 0 turns fixed rows off and a
        // negative option leaves the choice to the template.
        m_fixedRows = !m_master ? 0 : (m_options.rowsPerPage >= 0 ? m_options.rowsPerPage : m_master->rowsPerPage);

        // The order is fixed: paginate reads the groups, and fill reads the finished plan.
        buildGroups();
        paginate();
        fill();

        if (m_masterSet && m_savedMasterRow >= 0)
            m_masterSet->setCurrentRow(m_savedMasterRow);
        return std::move(m_doc);
    }

    // EvalContext --------------------------------------------------------------------------

    QVariant reference(const QString &dataset, const QString &field) override
    {
        if (dataset.isEmpty()) {
            const QString upper = field.toUpper();
            if (upper == QLatin1String("PAGE#"))
                return double(m_page + 1);
            if (upper == QLatin1String("TOTALPAGES"))
                return double(m_plan.size());
            if (upper == QLatin1String("LINE#"))
                return m_row >= 0 && m_placed && m_placed->band == m_master ? QVariant(double(m_row - innermostGroup(m_row).begin + 1))
                                                                             : QVariant();
            if (upper == QLatin1String("DATE"))
                return m_now.date();
            if (upper == QLatin1String("TIME"))
                return m_now.time().toString(QStringLiteral("hh:mm:ss"));
        }
        if (const auto &request = m_data.valueRequest()) {
            // The request sees a dataset field in the form dataset."field" and a plain name as it
            // stands. No value in return means the search goes on.
            const QString name = dataset.isEmpty() ? field : dataset + QStringLiteral(".\"") + field + QLatin1Char('"');
            if (const std::optional<QVariant> v = request(name))
                return *v;
        }
        if (!dataset.isEmpty()) {
            Dataset *set = m_data.dataset(dataset);
            if (!set)
                throw ExpressionError(QStringLiteral("没有数据集%1").arg(dataset));
            if (!set->hasField(field))
                throw ExpressionError(QStringLiteral("数据集%1没有字段%2").arg(dataset, field));
            // The master dataset is read at the row being laid out, other datasets at whatever row
            // they stand on.
            return set->value(set == m_masterSet ? m_row : set->currentRow(), field);
        }
        if (m_data.hasVariable(field))
            return m_data.variable(field);
        if (m_masterSet && m_masterSet->hasField(field))
            return m_masterSet->value(m_row, field);
        throw ExpressionError(QStringLiteral("未知的变量%1").arg(field));
    }

    // Chooses the rows an aggregate runs over from the band that holds it. With rows 10 to 19 on
    // the page, a sum in the page footer covers {10, 20} by default and {0, 20} when running,
    // which is a carried-forward total. The same sum in a group footer covers its group, and in
    // the summary all rows.
    RowRange aggregateRange(AggregateScope scope) override
    {
        const BandType type = m_placed ? m_placed->band->type : BandType::Title;
        const RowRange report{0, m_rows};
        // While group conditions are evaluated the plan is still empty, and the whole report
        // stands in for the page.
        const RowRange page = m_page < int(m_plan.size()) ? m_plan[size_t(m_page)].rows : report;
        const bool pageBand = type == BandType::PageHeader || type == BandType::PageFooter || type == BandType::ColumnHeader;
        const bool groupBand = type == BandType::GroupHeader || type == BandType::GroupFooter;
        switch (scope) {
        case AggregateScope::Default:
            if (pageBand)
                return page;
            if (groupBand || type == BandType::MasterData)
                return m_placed->group;
            return report;
        case AggregateScope::Page:
            return page;
        case AggregateScope::Group:
            return m_placed && (groupBand || type == BandType::MasterData) ? m_placed->group : report;
        case AggregateScope::Report:
            return report;
        case AggregateScope::Running:
            if (pageBand)
                return {0, page.end};
            if (groupBand)
                return {0, m_placed->group.end};
            // Includes the current row: at row 4 the range is {0, 5}.
            if (type == BandType::MasterData)
                return {0, m_row + 1};
            // A title stands before the data, so its running range is empty.
            return type == BandType::Summary ? report : RowRange{0, 0};
        }
        return report;
    }

    int row() const override { return m_row; }

    void setRow(int row) override
    {
        m_row = row;
        // Moves the dataset along, so that code reading its current row sees the same row. An
        // index outside the data, such as -1, leaves the dataset where it is.
        if (m_masterSet && row >= 0 && row < m_rows)
            m_masterSet->setCurrentRow(row);
    }

private:
    void problem(const QString &text)
    {
        // The same message would come back for every row, so each text is kept once, and no more
        // than 100 are kept.
        if (!m_doc.problems.contains(text) && m_doc.problems.size() < 100)
            m_doc.problems << text;
    }

    // Groups ------------------------------------------------------------------------------

    void buildGroups()
    {
        for (const Band &b : m_tpl->bands)
            if (b.type == BandType::GroupHeader)
                m_groupHeaders.push_back(&b);
        // Sorted outermost first; the loops below and in dataStream rely on a lower index
        // enclosing a higher one.
        std::sort(m_groupHeaders.begin(), m_groupHeaders.end(),
                  [](const Band *a, const Band *b) { return a->level < b->level; });
        for (const Band *h : m_groupHeaders) {
            const Band *footer = nullptr;
            for (const Band &b : m_tpl->bands)
                if (b.type == BandType::GroupFooter && b.level == h->level)
                    footer = &b;
            // One entry per header, null included, so that both vectors share the same index.
            m_groupFooters.push_back(footer);
        }
        const size_t levels = m_groupHeaders.size();
        m_groups.assign(levels, {});
        m_groupOf.assign(levels, std::vector<int>(size_t(m_rows), 0));
        if (levels == 0 || m_rows == 0)
            return;
        std::vector<TextTemplate> conditions;
        for (const Band *h : m_groupHeaders) {
            const QString c = h->condition.trimmed();
            // A bare condition such as Z.BMBM is wrapped to [Z.BMBM], so that it is evaluated as
            // an expression and not taken as fixed text, which would be equal on every row.
            conditions.push_back(TextTemplate::parse(c.contains(QLatin1Char('[')) ? c : QLatin1Char('[') + c + QLatin1Char(']')));
            for (const QString &e : conditions.back().errors())
                problem(e);
        }
        Placed groupContext;
        std::vector<QString> previous(levels);
        // A group is a run of neighbouring rows with the same key, so the data must arrive sorted:
        // keys A, B, A make three groups, not two.
        for (int r = 0; r < m_rows; ++r) {
            bool changed = r == 0;
            for (size_t l = 0; l < levels; ++l) {
                groupContext.band = m_groupHeaders[l];
                groupContext.group = {0, m_rows};
                m_placed = &groupContext;
                setRow(r);
                QStringList problems;
                const QString key = conditions[l].evaluate(*this, {}, &problems);
                for (const QString &p : problems)
                    problem(p);
                // The flag carries over from outer to inner levels. With outer keys A, A, B and
                // inner keys x, x, x, both levels split into {0, 2} and {2, 3}: a new outer group
                // starts a new inner one even if the inner key is unchanged.
                changed = changed || key != previous[l];
                previous[l] = key;
                if (changed)
                    m_groups[l].push_back({r, r + 1});
                else
                    m_groups[l].back().end = r + 1;
                m_groupOf[l][size_t(r)] = int(m_groups[l].size()) - 1;
            }
        }
        // groupContext is local, so the pointer to it must not outlive this method.
        m_placed = nullptr;
        m_row = -1;
    }

    // Without groups, or for a row outside the data, the whole report counts as one group.
    RowRange innermostGroup(int row) const
    {
        if (m_groups.empty() || row < 0 || row >= m_rows)
            return {0, m_rows};
        return m_groups.back()[size_t(m_groupOf.back()[size_t(row)])];
    }

    // Puts group bands around the rows. If row 2 opens a new group on both of two levels, the
    // order is inner footer, outer footer, outer header, inner header, row 2. Closing runs from
    // the inside out and opening from the outside in.
    std::vector<Instance> dataStream() const
    {
        std::vector<Instance> out;
        if (!m_master)
            return out;
        const size_t levels = m_groupHeaders.size();
        auto groupAt = [&](size_t l, int r) { return m_groups[l][size_t(m_groupOf[l][size_t(r)])]; };
        auto footers = [&](size_t from, int lastRow) {
            // The test comes before the decrement takes effect in the body, so the unsigned index
            // runs from levels - 1 down to from and stops there without wrapping.
            for (size_t l = levels; l-- > from;)
                if (m_groupFooters[l])
                    out.push_back({m_groupFooters[l], lastRow, groupAt(l, lastRow)});
        };
        for (int r = 0; r < m_rows; ++r) {
            // Stays at levels when no group begins at this row; then neither footers nor headers
            // are added.
            size_t first = levels;
            for (size_t l = 0; l < levels; ++l) {
                if (groupAt(l, r).begin == r) {
                    first = l;
                    break;
                }
            }
            // Footers carry the last row and the range of the group that ended, not those of the
            // row that opens the next one.
            if (r > 0)
                footers(first, r - 1);
            for (size_t l = first; l < levels; ++l)
                out.push_back({m_groupHeaders[l], r, groupAt(l, r)});
            out.push_back({m_master, r, innermostGroup(r)});
        }
        if (m_rows > 0)
            footers(0, m_rows - 1);
        return out;
    }

    // Pages --------------------------------------------------------------------------------

    void paginate()
    {
        const PageSetup &p = m_tpl->page;
        const Band *pageHeader = m_tpl->band(BandType::PageHeader);
        const Band *pageFooter = m_tpl->band(BandType::PageFooter);
        const Band *title = m_tpl->band(BandType::Title);
        const Band *columnHeader = m_tpl->band(BandType::ColumnHeader);
        const Band *summary = m_tpl->band(BandType::Summary);
        // The footer's height is held back from the start, so data can never run into its place.
        const double limit = p.size().height() - p.bottomMargin - (pageFooter ? pageFooter->height : 0);
        const int columns = m_master ? std::max(1, m_master->columns) : 1;
        // Gaps lie only between columns: a width of 190 with two columns and a gap of 10 gives
        // (190 - 10) / 2 = 90, and the second column starts at 90 + 10 = 100.
        const double columnWidth =
            m_master ? (p.contentWidth() - (columns - 1) * m_master->columnGap) / columns : 0;

        double y = 0;
        int slot = 0;           // next column of the current line of master rows
        int rowsOnPage = 0;
        int rowsBefore = 0;     // master rows on the pages before
        bool columnHeaderDone = false;
        bool dataOnPage = false;

        auto fits = [&](double h) { return y + h <= limit + kEpsilon; };
        auto place = [&](const Band *band, double x, int row, RowRange group, bool blank = false) {
            m_plan.back().bands.push_back({band, x, y, row, blank, group});
        };
        // y moves only when a line of master rows ends, since rows side by side share one height.
        // Does nothing if no line is open.
        auto closeLine = [&] {
            if (slot > 0) {
                y += m_master->height;
                slot = 0;
            }
        };
        auto startPage = [&] {
            m_plan.emplace_back();
            // Starts empty at the first row not yet printed, so a page without rows still has a
            // valid position for running totals.
            m_plan.back().rows = {rowsBefore, rowsBefore};
            y = p.topMargin;
            slot = 0;
            rowsOnPage = 0;
            columnHeaderDone = false;
            dataOnPage = false;
            if (pageHeader) {
                place(pageHeader, 0, -1, {0, m_rows});
                y += pageHeader->height;
            }
            if (title && m_plan.size() == 1) {
                place(title, 0, -1, {0, m_rows});
                y += title->height;
            }
        };
        auto columnHeaderFirst = [&] {
            // Placed only when the first data band or blank line arrives, so a page that carries
            // nothing but the summary gets no column headings.
            if (!columnHeaderDone && columnHeader) {
                place(columnHeader, 0, -1, {0, m_rows});
                y += columnHeader->height;
            }
            columnHeaderDone = true;
        };
        // Empty lines up to the fixed count, on pages that print rows (or the only page of a
        // report without rows, so an empty bill still shows its grid).
        auto pad = [&] {
            // m_fixedRows is above 0 only with a master band, which makes the uses of m_master
            // below valid.
            if (m_fixedRows <= 0 || (rowsOnPage == 0 && !(m_rows == 0 && m_plan.size() == 1)))
                return;
            if (!columnHeaderDone && !fits((columnHeader ? columnHeader->height : 0) + m_master->height))
                return;
            columnHeaderFirst();
            while (rowsOnPage < m_fixedRows) {
                // Checked only at the start of a line; further columns use height that is already
                // reserved.
                if (slot == 0 && !fits(m_master->height))
                    break;
                place(m_master, slot * (columnWidth + m_master->columnGap), -1, {0, 0}, true);
                ++rowsOnPage;
                if (++slot == columns)
                    closeLine();
            }
            closeLine();
        };
        // Finishes a page in order: the open line, blank lines, then the footer. The next page
        // takes its first row number from here, so this must run before startPage.
        auto finishPage = [&] {
            closeLine();
            pad();
            if (pageFooter) {
                // The footer sits at the limit whatever the height of the data above it.
                y = limit;
                place(pageFooter, 0, -1, {0, m_rows});
            }
            rowsBefore = m_plan.back().rows.end;
        };

        startPage();
        for (const Instance &inst : dataStream()) {
            const bool isRow = inst.band == m_master;
            // Breaks only when the group is not the first and the page already holds data, so that
            // no page is left empty in front of a group.
            if (inst.band->type == BandType::GroupHeader && inst.band->newPage && inst.group.begin > 0 && dataOnPage) {
                finishPage();
                startPage();
            }
            if (isRow && m_fixedRows > 0 && rowsOnPage >= m_fixedRows) {
                finishPage();
                startPage();
            }
            // A group band begins below the open line of rows, not beside it.
            if (!isRow)
                closeLine();
            // A row joining an open line needs no further height. On a new page the column header
            // still to come is counted in, or it could push the band past the limit.
            const double need = (isRow && slot > 0 ? 0 : inst.band->height) +
                                (!columnHeaderDone && columnHeader ? columnHeader->height : 0);
            // A band too tall for even a fresh page is placed all the same; breaking again would
            // gain no room.
            if (!fits(need) && dataOnPage) {
                finishPage();
                startPage();
            }
            columnHeaderFirst();
            if (isRow) {
                place(inst.band, slot * (columnWidth + m_master->columnGap), inst.row, inst.group);
                ++rowsOnPage;
                // Page aggregates and the rows seen by page bands come from this range, so it
                // grows with each printed row and not with blank ones.
                m_plan.back().rows.end = inst.row + 1;
                if (++slot == columns)
                    closeLine();
            } else {
                place(inst.band, 0, inst.row, inst.group);
                y += inst.band->height;
            }
            dataOnPage = true;
        }
        closeLine();
        if (summary) {
            // Padded first so that the summary stands below the full grid. finishPage pads again
            // but then finds the count reached or no room left.
            pad();
            if (!fits(summary->height) && (dataOnPage || rowsOnPage > 0)) {
                finishPage();
                startPage();
            }
            place(summary, 0, m_rows - 1, {0, m_rows});
            y += summary->height;
        }
        finishPage();
    }

    // Items --------------------------------------------------------------------------------

    int bandRow(const Placed &b, const PagePlan &page) const
    {
        switch (b.band->type) {
        case BandType::Title:
            return m_rows > 0 ? 0 : -1;
        case BandType::Summary:
            return m_rows - 1;
        case BandType::PageHeader:
        case BandType::ColumnHeader:
            return page.rows.begin < page.rows.end ? page.rows.begin : -1;
        case BandType::PageFooter:
            return page.rows.begin < page.rows.end ? page.rows.end - 1 : -1;
        default:
            return b.row;
        }
    }

    // Each text is parsed once and its errors are reported then, however many rows print it. The
    // returned reference holds only until the next insert into m_texts, so use it at once.
    const TextTemplate &textOf(const Element &e)
    {
        auto found = m_texts.find(&e);
        if (found == m_texts.end()) {
            found = m_texts.insert(&e, TextTemplate::parse(e.text));
            for (const QString &err : found->errors())
                problem(err);
        }
        return *found;
    }

    QString fieldText(const Element &e)
    {
        QString format = e.format;
        // An explicit format wins over the decimals: 2 becomes "0.00", 0 becomes "0", and a
        // negative number means no format.
        if (format.isEmpty() && e.decimals >= 0)
            format = e.decimals == 0 ? QStringLiteral("0") : QStringLiteral("0.") + QString(e.decimals, QLatin1Char('0'));
        QString dataset = e.dataset;
        if (dataset.isEmpty() && m_master)
            dataset = m_master->dataset;
        try {
            return valueText(reference(dataset, e.field), format);
        } catch (const ExpressionError &err) {
            // A failing field prints as empty and leaves its message in the problems; the rest of
            // the page is still laid out.
            problem(err.message());
            return {};
        }
    }

    QImage loadImage(const QString &file)
    {
        auto found = m_files.find(file);
        if (found == m_files.end()) {
            QImage image;
            if (!file.isEmpty() && !image.load(file))
                problem(QStringLiteral("图片文件%1不存在或无法读取").arg(file));
            // A failed load is stored too, as a null image, so a missing file is tried and
            // reported once instead of on every row.
            found = m_files.insert(file, image);
        }
        return *found;
    }

    // The first source that is set wins: embedded data, then the expression, then the file name.
    // An expression may yield the image bytes themselves or a file name.
    QImage pictureOf(const Element &e)
    {
        if (!e.imageData.isEmpty()) {
            auto found = m_embedded.find(&e);
            if (found == m_embedded.end())
                found = m_embedded.insert(&e, QImage::fromData(e.imageData));
            return *found;
        }
        if (!e.text.trimmed().isEmpty()) {
            QStringList problems;
            const QVariant v = textOf(e).evaluateValue(*this, &problems);
            for (const QString &p : problems)
                problem(p);
            // Not cached, because the bytes can differ from row to row.
            if (v.typeId() == QMetaType::QByteArray)
                return QImage::fromData(v.toByteArray());
            return loadImage(valueText(v));
        }
        return loadImage(e.file);
    }

    PageItem itemOf(const Element &e, const Placed &b)
    {
        PageItem item;
        item.element = &e;
        // An element's rectangle is relative to its band. b.x lacks the left margin, while b.y
        // already counts from the paper's top, so only the margin on the left is added.
        item.rect = e.rect.translated(m_tpl->page.leftMargin + b.x, b.y);
        item.blank = b.blank;
        // A blank line keeps element and place but evaluates nothing, as there is no row behind
        // it.
        if (b.blank)
            return item;
        QStringList problems;
        switch (e.kind) {
        case ElementKind::Text:
            item.text = textOf(e).evaluate(*this, e.format, &problems);
            break;
        case ElementKind::Field:
            item.text = fieldText(e);
            break;
        case ElementKind::Picture:
            item.image = pictureOf(e);
            break;
        case ElementKind::Barcode:
        case ElementKind::QrCode: {
            item.text = textOf(e).evaluate(*this, {}, &problems);
            QString error;
            const bool ok = e.kind == ElementKind::Barcode ? encodeBarcode(e.symbology, item.text, item.symbol, &error)
                                                           : encodeQrCode(item.text, e.eccLevel, item.symbol, &error);
            // An empty content is not reported: the code just stays undrawn for a row without a
            // value.
            if (!ok && !item.text.isEmpty())
                problems << error;
            break;
        }
        case ElementKind::Line:
        case ElementKind::Box:
            break;
        }
        for (const QString &p : problems)
            problem(p);
        return item;
    }

    void fill()
    {
        for (size_t p = 0; p < m_plan.size(); ++p) {
            m_page = int(p);
            Page page;
            for (const Placed &b : m_plan[p].bands) {
                // Band and row are set before the elements are evaluated, since references and
                // aggregate ranges depend on both. The pointer leads into m_plan, which must not
                // change during this loop.
                m_placed = &b;
                setRow(b.blank ? -1 : bandRow(b, m_plan[p]));
                for (const Element &e : b.band->elements)
                    page.items.push_back(itemOf(e, b));
            }
            m_doc.pages.push_back(std::move(page));
        }
        m_placed = nullptr;
    }

    const ReportData &m_data;
    LayoutOptions m_options;
    Document m_doc;
    const Template *m_tpl = nullptr;
    QDateTime m_now;

    const Band *m_master = nullptr;
    Dataset *m_masterSet = nullptr;
    int m_rows = 0;
    int m_savedMasterRow = -1;
    int m_fixedRows = 0;

    std::vector<const Band *> m_groupHeaders; // by level
    std::vector<const Band *> m_groupFooters; // by level; null where a level has none
    std::vector<std::vector<RowRange>> m_groups; // by level
    std::vector<std::vector<int>> m_groupOf;     // by level: row -> its group

    std::vector<PagePlan> m_plan;

    // Evaluation state.
    int m_page = 0;
    int m_row = -1;
    const Placed *m_placed = nullptr;
    QHash<const Element *, TextTemplate> m_texts;
    QHash<const Element *, QImage> m_embedded;
    QHash<QString, QImage> m_files;
};

} // namespace

Document layoutReport(const Template &tpl, const ReportData &data, const LayoutOptions &options)
{
    return Layout(tpl, data, options).run();
}

// Stands in for the layout where no data is at hand: expressions are shown as written, a field as
// [dataset.field], and the rectangle stays relative to its band.
PageItem designItem(const Element &e, const QString &masterDataset)
{
    PageItem item;
    item.element = &e;
    item.rect = e.rect;
    switch (e.kind) {
    case ElementKind::Text:
        item.text = e.text;
        break;
    case ElementKind::Field: {
        const QString dataset = e.dataset.isEmpty() ? masterDataset : e.dataset;
        item.text = QLatin1Char('[') + (dataset.isEmpty() ? QString() : dataset + QLatin1Char('.')) + e.field + QLatin1Char(']');
        break;
    }
    case ElementKind::Picture:
        if (!e.imageData.isEmpty())
            item.image = QImage::fromData(e.imageData);
        else if (e.text.trimmed().isEmpty() && !e.file.isEmpty())
            item.image.load(e.file);
        item.text = e.text.isEmpty() ? e.file : e.text;
        break;
    case ElementKind::Barcode: {
        // Content with expressions shows a sample of the symbology.
        item.text = e.text;
        const bool literal = TextTemplate::parse(e.text).isLiteral() && !e.text.isEmpty();
        const bool numeric = QStringList{QStringLiteral("EAN13"), QStringLiteral("EAN8"), QStringLiteral("UPCA"),
                                         QStringLiteral("UPCE"), QStringLiteral("ITF")}
                                 .contains(e.symbology, Qt::CaseInsensitive);
        // A literal that the symbology rejects falls back to the sample as well, so a symbol can
        // be shown while the content is still being typed. item.text keeps the element's own text,
        // not the sample.
        if (!literal || !encodeBarcode(e.symbology, e.text, item.symbol, nullptr)) {
            const QString sample = e.symbology.compare(QLatin1String("EAN8"), Qt::CaseInsensitive) == 0 ? QStringLiteral("9638507")
                                   : e.symbology.compare(QLatin1String("UPCE"), Qt::CaseInsensitive) == 0 ? QStringLiteral("0123456")
                                   : numeric ? QStringLiteral("690123456789") : QStringLiteral("123456");
            encodeBarcode(e.symbology, sample, item.symbol, nullptr);
        }
        break;
    }
    case ElementKind::QrCode:
        item.text = e.text;
        encodeQrCode(e.text.isEmpty() ? QStringLiteral("QR") : e.text, e.eccLevel, item.symbol, nullptr);
        break;
    case ElementKind::Line:
    case ElementKind::Box:
        break;
    }
    return item;
}

} // namespace Report
