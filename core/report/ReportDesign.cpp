/*
 * Keeps the edited template, its selection and its modified flag in step while edits are applied.
 * Property edits return early when nothing differs; real changes end in touch(), which sets the
 * flag and emits changed(). Bands and elements are addressed by position, so whatever erases or
 * sorts them must also clear or remap the selection. Either one band or a list of elements is
 * selected, and edits that place or size an element pass its rectangle through keptInBand().
 */
#include "ReportDesign.h"

#include <algorithm>
#include <cmath>

namespace Report {

namespace {

// Positions are kept to a tenth of a millimetre, as a template writes them.
double tenth(double v)
{
    // Adding 0.0 turns a negative zero into plain zero: -0.04 rounds to -0.0 and would otherwise
    // keep its sign.
    return std::round(v * 10) / 10 + 0.0;
}

bool printsOnce(BandType type)
{
    // Group bands may repeat, one pair for each level. For the other types, MasterData included,
    // addBand() hands back the band that is already there.
    return type != BandType::GroupHeader && type != BandType::GroupFooter;
}

QSizeF defaultSize(ElementKind kind)
{
    switch (kind) {
    case ElementKind::Text:
    case ElementKind::Field:
        return {30, 6};
    case ElementKind::Line:
        return {40, 0};
    case ElementKind::Box:
        return {40, 20};
    case ElementKind::Picture:
        return {20, 20};
    case ElementKind::Barcode:
        return {40, 12};
    case ElementKind::QrCode:
        return {20, 20};
    }
    return {30, 6};
}

} // namespace

ReportDesign::ReportDesign(QObject *parent) : QObject(parent)
{
}

void ReportDesign::setTemplate(const Template &tpl)
{
    m_template = tpl;
    m_template.sortBands();
    m_selection.clear();
    m_band = -1;
    m_modified = false;
    // The state is complete before either signal goes out, since a connected slot may read it at
    // once.
    emit changed();
    emit selectionChanged();
}

void ReportDesign::load(const QByteArray &xml)
{
    // fromXml() finishes before setTemplate() starts, so an exception leaves template, selection
    // and flag untouched.
    setTemplate(Template::fromXml(xml));
}

void ReportDesign::loadFile(const QString &path)
{
    setTemplate(Template::fromFile(path));
}

QByteArray ReportDesign::save()
{
    const QByteArray xml = m_template.toXml();
    m_modified = false;
    return xml;
}

void ReportDesign::saveFile(const QString &path)
{
    m_template.saveFile(path);
    m_modified = false;
}

void ReportDesign::touch()
{
    m_modified = true;
    emit changed();
}

int ReportDesign::currentBand() const
{
    // m_band and m_selection are never both set, because selecting one clears the other. Among
    // elements the first decides, so the order given to select() matters.
    if (m_band >= 0)
        return m_band;
    return m_selection.isEmpty() ? -1 : m_selection.first().band;
}

void ReportDesign::select(const QList<ElementRef> &elements)
{
    // References that point nowhere and repeats are dropped, which lets nudgeSelection() and
    // removeSelection() index without checking again.
    QList<ElementRef> valid;
    for (const ElementRef &r : elements)
        if (element(r) && !valid.contains(r))
            valid << r;
    if (valid == m_selection && m_band == -1)
        return;
    m_selection = valid;
    m_band = -1;
    emit selectionChanged();
}

void ReportDesign::selectBand(int band)
{
    // An index outside the template counts as -1 and clears the selection; clearSelection() relies
    // on that.
    const int b = bandAt(band) ? band : -1;
    if (b == m_band && m_selection.isEmpty())
        return;
    m_selection.clear();
    m_band = b;
    emit selectionChanged();
}

void ReportDesign::clearSelection()
{
    selectBand(-1);
}

const Element *ReportDesign::element(ElementRef ref) const
{
    const Band *b = bandAt(ref.band);
    if (!b || ref.element < 0 || ref.element >= int(b->elements.size()))
        return nullptr;
    return &b->elements[size_t(ref.element)];
}

const Band *ReportDesign::bandAt(int index) const
{
    return index >= 0 && index < int(m_template.bands.size()) ? &m_template.bands[size_t(index)] : nullptr;
}

void ReportDesign::setPage(const PageSetup &page)
{
    if (page == m_template.page)
        return;
    m_template.page = page;
    touch();
}

void ReportDesign::setName(const QString &name)
{
    if (name == m_template.name)
        return;
    m_template.name = name;
    touch();
}

int ReportDesign::addBand(BandType type)
{
    if (printsOnce(type)) {
        const int existing = m_template.bandIndex(type);
        if (existing >= 0)
            return existing;
    }
    // A footer is not added alone: asking for one adds a header and footer pair, just as asking
    // for a header does.
    const BandType placed = type == BandType::GroupFooter ? BandType::GroupHeader : type;
    Band band;
    band.type = placed;
    band.height = placed == BandType::MasterData ? 6 : 10;
    if (placed == BandType::GroupHeader) {
        band.level = m_template.groupLevels() + 1;
        band.height = 7;
        Band footer;
        footer.type = BandType::GroupFooter;
        footer.level = band.level;
        footer.height = 7;
        m_template.bands.push_back(footer);
    }
    m_template.bands.push_back(band);
    const int level = band.level;
    // Sorting can move the new band, so its index is looked up afterwards by type, and for a group
    // by level too. Old element references may then point into other bands, which is why the
    // selection is cleared.
    m_template.sortBands();
    const int index = m_template.bandIndex(placed, placed == BandType::GroupHeader ? level : 0);
    m_selection.clear();
    m_band = index;
    touch();
    emit selectionChanged();
    return index;
}

void ReportDesign::renumberGroups()
{
    // Closes the gap a removed group leaves: with headers at levels 1 and 3 the sorted list is {1,
    // 3}, so level 3 is found at position 1 and becomes 2. A footer has its header's level and
    // gets the same new one. The levels are gathered first because the second loop overwrites
    // them.
    std::vector<int> levels;
    for (const Band &b : m_template.bands)
        if (b.type == BandType::GroupHeader)
            levels.push_back(b.level);
    std::sort(levels.begin(), levels.end());
    for (Band &b : m_template.bands) {
        if (b.type != BandType::GroupHeader && b.type != BandType::GroupFooter)
            continue;
        const auto at = std::find(levels.begin(), levels.end(), b.level);
        b.level = int(at - levels.begin()) + 1;
    }
    m_template.sortBands();
}

void ReportDesign::removeBand(int index)
{
    const Band *b = bandAt(index);
    if (!b)
        return;
    if (b->type == BandType::GroupHeader || b->type == BandType::GroupFooter) {
        // The level is copied because b points into the vector that erase_if is about to shift.
        const int level = b->level;
        std::erase_if(m_template.bands, [level](const Band &x) {
            return (x.type == BandType::GroupHeader || x.type == BandType::GroupFooter) && x.level == level;
        });
        renumberGroups();
    } else {
        m_template.bands.erase(m_template.bands.begin() + index);
    }
    m_selection.clear();
    m_band = -1;
    touch();
    emit selectionChanged();
}

void ReportDesign::setBandHeight(int index, double height)
{
    if (!bandAt(index))
        return;
    Band &b = m_template.bands[size_t(index)];
    // Rounding comes before the comparison, so 10.04 on a band of height 10 changes nothing and
    // emits nothing. A height of 0.3 becomes 1.
    const double h = std::max(1.0, tenth(height));
    if (h == b.height)
        return;
    b.height = h;
    touch();
}

void ReportDesign::updateBand(int index, const Band &band)
{
    if (!bandAt(index))
        return;
    Band &b = m_template.bands[size_t(index)];
    Band next = band;
    // Type and level are restored because this edit neither sorts nor renumbers; a changed level
    // would part a group header from its footer.
    next.type = b.type;
    next.level = b.level;
    next.elements = b.elements;
    next.height = std::max(1.0, tenth(band.height));
    next.rowsPerPage = std::max(0, band.rowsPerPage);
    next.columns = std::max(1, band.columns);
    next.columnGap = std::max(0.0, tenth(band.columnGap));
    if (next == b)
        return;
    b = next;
    touch();
}

QString ReportDesign::freeName(ElementKind kind) const
{
    const QString prefix = elementKindName(kind);
    // Takes the first free number across all bands, ignoring case: with 1 and 3 in use the name
    // ends in 2.
    for (int n = 1;; ++n) {
        const QString name = prefix + QString::number(n);
        bool used = false;
        for (const Band &b : m_template.bands)
            for (const Element &e : b.elements)
                used = used || e.name.compare(name, Qt::CaseInsensitive) == 0;
        if (!used)
            return name;
    }
}

QRectF ReportDesign::keptInBand(int band, QRectF r, ElementKind kind) const
{
    const double width = m_template.page.contentWidth();
    const double height = bandAt(band) ? bandAt(band)->height : r.height();
    const double minimum = kind == ElementKind::Line ? 0 : 1;
    // The size is settled first because the room left for the position depends on it. With a
    // content width of 190, an element 30 wide at left 175 may start at 190 - 30 = 160 at most, so
    // it moves to 160. The max() calls keep each upper bound from dropping below the lower one,
    // which std::clamp requires.
    r.setWidth(std::clamp(tenth(r.width()), minimum, std::max(minimum, width)));
    r.setHeight(std::clamp(tenth(r.height()), minimum, std::max(minimum, height)));
    r.moveLeft(std::clamp(tenth(r.left()), 0.0, std::max(0.0, tenth(width - r.width()))));
    r.moveTop(std::clamp(tenth(r.top()), 0.0, std::max(0.0, tenth(height - r.height()))));
    return r;
}

ElementRef ReportDesign::addElement(int band, ElementKind kind, QPointF at)
{
    Element e;
    e.kind = kind;
    e.rect = QRectF(at, defaultSize(kind));
    switch (kind) {
    case ElementKind::Text:
        e.text = QStringLiteral("文本");
        break;
    case ElementKind::Barcode:
        e.text = QStringLiteral("6901234567892");
        e.symbology = QStringLiteral("EAN13");
        break;
    case ElementKind::QrCode:
        e.text = QStringLiteral("[DJBH]");
        break;
    case ElementKind::Field:
        if (const Band *b = bandAt(band); b && b->type == BandType::MasterData)
            e.frame = FrameAll;
        break;
    default:
        break;
    }
    return addElement(band, e);
}

ElementRef ReportDesign::addElement(int band, const Element &element)
{
    if (!bandAt(band))
        return {};
    // Works on a copy, so the caller may pass an element of this same template even though
    // push_back can move the stored ones.
    Element e = element;
    bool taken = e.name.isEmpty();
    for (const Band &b : m_template.bands)
        for (const Element &x : b.elements)
            taken = taken || x.name.compare(e.name, Qt::CaseInsensitive) == 0;
    if (taken)
        e.name = freeName(e.kind);
    e.rect = keptInBand(band, e.rect, e.kind);
    Band &b = m_template.bands[size_t(band)];
    b.elements.push_back(e);
    const ElementRef ref{band, int(b.elements.size()) - 1};
    m_selection = {ref};
    m_band = -1;
    touch();
    emit selectionChanged();
    return ref;
}

void ReportDesign::removeSelection()
{
    if (m_selection.isEmpty()) {
        if (m_band >= 0)
            removeBand(m_band);
        return;
    }
    QList<ElementRef> doomed = m_selection;
    // From the back, so the places of the others stay right.
    std::sort(doomed.begin(), doomed.end(), [](const ElementRef &a, const ElementRef &b) {
        return a.band != b.band ? a.band > b.band : a.element > b.element;
    });
    for (const ElementRef &r : doomed) {
        Band &b = m_template.bands[size_t(r.band)];
        b.elements.erase(b.elements.begin() + r.element);
    }
    m_selection.clear();
    touch();
    emit selectionChanged();
}

void ReportDesign::moveElements(const QList<ElementRef> &elements, QPointF delta)
{
    // Each element is clamped on its own: lefts of 0 and 10 moved by -5 become 0 and 5. One
    // changed() after the loop covers them all.
    bool moved = false;
    for (const ElementRef &r : elements) {
        if (!element(r))
            continue;
        Element &e = m_template.bands[size_t(r.band)].elements[size_t(r.element)];
        const QRectF next = keptInBand(r.band, e.rect.translated(delta), e.kind);
        if (next != e.rect) {
            e.rect = next;
            moved = true;
        }
    }
    if (moved)
        touch();
}

ElementRef ReportDesign::placeElement(ElementRef ref, int band, QPointF topLeft)
{
    const Element *current = element(ref);
    if (!current || !bandAt(band))
        return ref;
    if (band == ref.band) {
        // Within its own band the element keeps its index, so references to it stay valid.
        moveElements({ref}, topLeft - current->rect.topLeft());
        return ref;
    }
    // Copied before the erase, after which current no longer points to this element.
    Element e = *current;
    e.rect.moveTopLeft(topLeft);
    e.rect = keptInBand(band, e.rect, e.kind);
    Band &from = m_template.bands[size_t(ref.band)];
    from.elements.erase(from.elements.begin() + ref.element);
    Band &to = m_template.bands[size_t(band)];
    to.elements.push_back(e);
    const ElementRef placed{band, int(to.elements.size()) - 1};
    // Elements after it in its old band moved up one place.
    QList<ElementRef> selection;
    // Taking element 1 out turns a selected element 3 of that band into 2, and a selected element
    // that was moved is followed to the end of its new band.
    for (ElementRef r : m_selection) {
        if (r == ref)
            r = placed;
        else if (r.band == ref.band && r.element > ref.element)
            --r.element;
        selection << r;
    }
    m_selection = selection;
    touch();
    emit selectionChanged();
    return placed;
}

void ReportDesign::setElementRect(ElementRef ref, const QRectF &rect)
{
    if (!element(ref))
        return;
    Element &e = m_template.bands[size_t(ref.band)].elements[size_t(ref.element)];
    const QRectF next = keptInBand(ref.band, rect, e.kind);
    if (next == e.rect)
        return;
    e.rect = next;
    touch();
}

void ReportDesign::updateElement(ElementRef ref, const Element &element)
{
    if (!this->element(ref))
        return;
    Element &e = m_template.bands[size_t(ref.band)].elements[size_t(ref.element)];
    Element next = element;
    // The minimum size follows the new kind, so turning a flat line into a box lifts its height
    // from 0 to 1.
    next.rect = keptInBand(ref.band, element.rect, element.kind);
    if (next == e)
        return;
    e = next;
    touch();
}

void ReportDesign::nudgeSelection(double dx, double dy, bool resize)
{
    if (!resize) {
        moveElements(m_selection, QPointF(dx, dy));
        return;
    }
    bool changedAny = false;
    for (const ElementRef &r : m_selection) {
        Element &e = m_template.bands[size_t(r.band)].elements[size_t(r.element)];
        // Growth goes to the right and down until the edge, then pushes the element back: with a
        // content width of 190, an element at left 160 widened from 30 to 35 ends at left 155.
        QRectF next = e.rect;
        next.setWidth(e.rect.width() + dx);
        next.setHeight(e.rect.height() + dy);
        next = keptInBand(r.band, next, e.kind);
        if (next != e.rect) {
            e.rect = next;
            changedAny = true;
        }
    }
    if (changedAny)
        touch();
}

} // namespace Report
