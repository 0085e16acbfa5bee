/*
 * Draws a report template as a scene measured in millimetres and turns mouse and key input into
 * calls on the ReportDesign. The design is the source of truth: rebuild() makes one item per band
 * and element from it, and a change signal queues another rebuild. Items alter only their own
 * geometry during a drag and hand the result to the design on release. Selection is mirrored both
 * ways between scene and design, with m_syncing stopping the echo. Lengths given in pixels are
 * divided by pixelsPerMm(), so handles and hit margins look the same at every zoom.
 */
#include "forms/ReportCanvas.h"

#include "ReportLayout.h"
#include "ReportPainter.h"

#include <QGraphicsItem>
#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneMouseEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QStyleOptionGraphicsItem>
#include <QTimer>

#include <cmath>

namespace Report {

namespace {

constexpr double kBandGap = 1.5; // between a band and the next caption
constexpr double kHandlePixels = 6;

// Rounds a length to the nearest multiple of kGrid; were the grid 0.5, 1.3 would become 1.5.
double snap(double v)
{
    return std::round(v / ReportCanvas::kGrid) * ReportCanvas::kGrid;
}

// Builds the caption text from the band's properties. Rows per page are added only above 0 and
// columns only above 1, so a data band with 2 columns and no row limit ends in "  2列".
QString bandLabel(const Band &b)
{
    QString label = bandCaption(b.type);
    switch (b.type) {
    case BandType::MasterData:
        label += QStringLiteral("：") + (b.dataset.isEmpty() ? QStringLiteral("（未指定数据集）") : b.dataset);
        if (b.rowsPerPage > 0)
            label += QStringLiteral("  每页%1行").arg(b.rowsPerPage);
        if (b.columns > 1)
            label += QStringLiteral("  %1列").arg(b.columns);
        break;
    case BandType::GroupHeader:
        label += QStringLiteral("%1：%2").arg(b.level).arg(b.condition);
        break;
    case BandType::GroupFooter:
        label += QString::number(b.level);
        break;
    default:
        break;
    }
    return label;
}

// Handle positions as sides: left 1, top 2, right 4, bottom 8.
const int kHandles[] = {1 | 2, 2, 4 | 2, 4, 4 | 8, 8, 1 | 8, 1};

// Turns a side mask into a point on the element; an axis with no side set takes the middle. On a
// 40 by 10 element, 4 | 2 gives (40, 0) and 8 alone gives (20, 10).
QPointF handlePoint(int sides, const QSizeF &size)
{
    const double x = sides & 1 ? 0 : sides & 4 ? size.width() : size.width() / 2;
    const double y = sides & 2 ? 0 : sides & 8 ? size.height() : size.height() / 2;
    return {x, y};
}

// Opposite corners share a diagonal cursor. The default covers the top and bottom handles, 2 and
// 8.
Qt::CursorShape handleCursor(int sides)
{
    switch (sides) {
    case 1 | 2:
    case 4 | 8:
        return Qt::SizeFDiagCursor;
    case 4 | 2:
    case 1 | 8:
        return Qt::SizeBDiagCursor;
    case 1:
    case 4:
        return Qt::SizeHorCursor;
    default:
        return Qt::SizeVerCursor;
    }
}

} // namespace

// A band: its caption strip above (negative y) and its area from 0 to its height.
class BandItem : public QGraphicsItem {
public:
    // Keeps a copy of the band, so painting does not depend on the template's vector staying in
    // place. The index refers to the template as it was at the last rebuild.
    BandItem(ReportCanvas &canvas, int index, const Band &band, double width)
        : m_canvas(canvas), m_index(index), m_band(band), m_width(width), m_height(band.height)
    {
        setAcceptHoverEvents(true);
        setZValue(-1);
    }

    int index() const { return m_index; }
    // This is the height on screen, which runs ahead of the design's during a drag; bandAt() uses
    // it.
    double height() const { return m_height; }

    // The gap below the area belongs to the band too: there its lower edge can be taken even
    // where elements cover the whole area.
    QRectF boundingRect() const override
    {
        return QRectF(0, -ReportCanvas::kCaption, m_width, ReportCanvas::kCaption + m_height + kBandGap);
    }

    void paint(QPainter *p, const QStyleOptionGraphicsItem *, QWidget *) override
    {
        // The band is highlighted only while no element is selected, which is why both selection
        // handlers also repaint the bands.
        const bool selected = m_canvas.m_design.currentBand() == m_index && m_canvas.m_design.selection().isEmpty();
        const QRectF caption(0, -ReportCanvas::kCaption, m_width, ReportCanvas::kCaption);
        p->fillRect(caption, selected ? QColor(0x33, 0x66, 0xcc) : QColor(0xdd, 0xe3, 0xec));
        FontSpec font;
        font.family = QStringLiteral("WenQuanYi Micro Hei");
        font.size = 8;
        // The caption goes through the report painter by way of a temporary element. The page item
        // holds only a pointer to it, so the label has to live until paintItem() returns.
        Element label;
        label.font = font;
        label.color = selected ? Qt::white : QColor(0x33, 0x33, 0x33);
        label.rect = caption;
        PageItem item;
        item.element = &label;
        item.rect = caption;
        item.text = bandLabel(m_band);
        paintItem(*p, item);

        const QRectF area(0, 0, m_width, m_height);
        p->fillRect(area, Qt::white);
        // A dot every 5 mm: enough to line things up by eye without a busy page.
        QPen dot(QColor(0xc8, 0xc8, 0xc8));
        // A cosmetic pen is measured in screen pixels; otherwise a width of 1 would mean 1 mm and
        // grow with the zoom.
        dot.setCosmetic(true);
        dot.setWidth(1);
        p->setPen(dot);
        // Starting at 5 and stopping short of the edges keeps dots off the border: a 20 mm high
        // band has rows at 5, 10 and 15.
        for (double y = 5; y < m_height; y += 5)
            for (double x = 5; x < m_width; x += 5)
                p->drawPoint(QPointF(x, y));
        QPen edge(QColor(0x99, 0x99, 0x99), 0, Qt::DashLine);
        edge.setCosmetic(true);
        p->setPen(edge);
        p->drawLine(QPointF(0, m_height), QPointF(m_width, m_height));
        p->drawLine(QPointF(0, 0), QPointF(0, m_height));
        p->drawLine(QPointF(m_width, 0), QPointF(m_width, m_height));
    }

protected:
    // The grip reaches 4 pixels up into the area and down through the gap. At 4 pixels per mm, a
    // 20 mm band can be gripped from 19 to 21.5.
    bool nearBottom(QPointF pos) const
    {
        return pos.y() >= m_height - 4 / m_canvas.pixelsPerMm() && pos.y() <= m_height + kBandGap;
    }

    void hoverMoveEvent(QGraphicsSceneHoverEvent *e) override
    {
        setCursor(nearBottom(e->pos()) ? Qt::SizeVerCursor : Qt::ArrowCursor);
    }

    void mousePressEvent(QGraphicsSceneMouseEvent *e) override
    {
        if (e->button() != Qt::LeftButton)
            return;
        m_resizing = nearBottom(e->pos());
        m_startHeight = m_height;
        m_pressY = e->pos().y();
        // Clearing comes first because it reaches the design through sceneSelectionChanged() as an
        // empty element selection. selectBand() then has the last word.
        scene()->clearSelection();
        m_canvas.m_design.selectBand(m_index);
        e->accept();
    }

    void mouseMoveEvent(QGraphicsSceneMouseEvent *e) override
    {
        if (!m_resizing)
            return;
        prepareGeometryChange();
        // The band's origin is its top edge, which stays put, so item coordinates can be compared
        // directly. Pressed at 19 with a height of 20 and dragged to 24, the height is 25 before
        // snapping. It never falls below 1 mm, and the bands below do not move until a rebuild.
        m_height = std::max(1.0, snap(m_startHeight + e->pos().y() - m_pressY));
        update();
    }

    void mouseReleaseEvent(QGraphicsSceneMouseEvent *) override
    {
        if (m_resizing) {
            m_resizing = false;
            // Only now does the design learn the height; its change signal leads to the queued
            // rebuild that moves the following bands.
            m_canvas.m_design.setBandHeight(m_index, m_height);
        }
    }

private:
    ReportCanvas &m_canvas;
    int m_index;
    Band m_band;
    double m_width;
    double m_height;
    double m_startHeight = 0;
    double m_pressY = 0;
    bool m_resizing = false;
};

// An element on its band, drawn by the report painter as it prints.
class ElementItem : public QGraphicsItem {
public:
    // As a child of its band item, the element has a pos() in the same band coordinates as its
    // stored rectangle, so the two can be compared and exchanged directly.
    ElementItem(ReportCanvas &canvas, ElementRef ref, const Element &element, const QString &master, BandItem *band)
        : QGraphicsItem(band), m_canvas(canvas), m_ref(ref), m_element(element), m_master(master),
          m_size(element.rect.size())
    {
        setFlags(ItemIsSelectable | ItemIsMovable | ItemSendsGeometryChanges);
        setAcceptHoverEvents(true);
        setPos(element.rect.topLeft());
        // Set after setPos(), so that itemChange() does not snap the stored position. Otherwise an
        // element placed off the grid would shift on each rebuild and look as if it had been
        // moved.
        m_ready = true;
    }

    ElementRef ref() const { return m_ref; }
    const Element &element() const { return m_element; }
    QRectF currentRect() const { return QRectF(pos(), m_size); }

    QRectF boundingRect() const override
    {
        // Handles stick out beyond the element and handleAt() accepts a full handle width around
        // each point, so the bounds grow by that width on every side.
        const double margin = kHandlePixels / m_canvas.pixelsPerMm();
        return QRectF(QPointF(0, 0), m_size).adjusted(-margin, -margin, margin, margin);
    }

    // Unselected, an element is hit on itself only (a flat line a little around it), so the
    // band's edge and the neighbours stay reachable; selected, on its handles too.
    QPainterPath shape() const override
    {
        QPainterPath path;
        if (isSelected()) {
            path.addRect(boundingRect());
        } else {
            // Only a dimension of zero is widened. At 4 pixels per mm a horizontal line of 50 by 0
            // is hit in a strip 1 mm high, 0.5 mm to each side.
            const double slack = 2 / m_canvas.pixelsPerMm();
            path.addRect(QRectF(QPointF(0, 0), m_size).adjusted(m_size.width() > 0 ? 0 : -slack, m_size.height() > 0 ? 0 : -slack,
                                                                  m_size.width() > 0 ? 0 : slack, m_size.height() > 0 ? 0 : slack));
        }
        return path;
    }

    void paint(QPainter *p, const QStyleOptionGraphicsItem *, QWidget *) override
    {
        // The item is painted in its own coordinates, so a copy of the element gets its rectangle
        // moved to the origin and the size of a running resize. The copy must outlive paintItem(),
        // as the page item only points to it.
        PageItem item = designItem(m_element, m_master);
        item.rect = QRectF(QPointF(0, 0), m_size);
        Element shown = m_element;
        shown.rect = item.rect;
        item.element = &shown;
        paintItem(*p, item);
        // Elements that show no full outline of their own get a faint dotted one, so that an empty
        // text can still be seen and found.
        const bool outlined = m_element.kind == ElementKind::Line || m_element.kind == ElementKind::Box ||
                              m_element.frame == FrameAll;
        if (!outlined) {
            QPen faint(QColor(0xb0, 0xb0, 0xb0), 0, Qt::DotLine);
            faint.setCosmetic(true);
            p->setPen(faint);
            p->setBrush(Qt::NoBrush);
            p->drawRect(item.rect);
        }
        if (isSelected()) {
            QPen pen(QColor(0x1e, 0x60, 0xd0), 0, Qt::DashLine);
            pen.setCosmetic(true);
            p->setPen(pen);
            p->setBrush(Qt::NoBrush);
            p->drawRect(item.rect);
            const double h = kHandlePixels / m_canvas.pixelsPerMm();
            for (int sides : kHandles) {
                const QPointF c = handlePoint(sides, m_size);
                p->fillRect(QRectF(c.x() - h / 2, c.y() - h / 2, h, h), QColor(0x1e, 0x60, 0xd0));
            }
        }
    }

protected:
    // Returns the side mask of the handle under the point, or 0 for none or an unselected element.
    // The reach is a full handle width each way, twice what is drawn. Where handles of a small
    // element overlap, the first in kHandles wins, beginning with the top left corner.
    int handleAt(QPointF pos) const
    {
        if (!isSelected())
            return 0;
        const double h = kHandlePixels / m_canvas.pixelsPerMm();
        for (int sides : kHandles) {
            const QPointF c = handlePoint(sides, m_size);
            if (std::abs(pos.x() - c.x()) <= h && std::abs(pos.y() - c.y()) <= h)
                return sides;
        }
        return 0;
    }

    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override
    {
        // Snaps each position proposed by a move. A resize is left out because it works out its
        // own edges, and snapping the corner again would pull it away from the size computed with
        // it.
        if (change == ItemPositionChange && m_ready && !m_resizing) {
            const QPointF p = value.toPointF();
            return QPointF(snap(p.x()), snap(p.y()));
        }
        if (change == ItemSelectedChange)
            prepareGeometryChange(); // the shape takes in the handles
        if (change == ItemSelectedHasChanged)
            setZValue(value.toBool() ? 1 : 0); // the selected element's handles above its neighbours
        return QGraphicsItem::itemChange(change, value);
    }

    void hoverMoveEvent(QGraphicsSceneHoverEvent *e) override
    {
        const int h = handleAt(e->pos());
        setCursor(h ? handleCursor(h) : isSelected() ? Qt::SizeAllCursor : Qt::ArrowCursor);
    }

    void mousePressEvent(QGraphicsSceneMouseEvent *e) override
    {
        m_handle = e->button() == Qt::LeftButton ? handleAt(e->pos()) : 0;
        // A press on a handle does not reach the base class, so it neither changes the selection
        // nor starts a move.
        if (m_handle) {
            m_resizing = true;
            m_start = currentRect();
            m_pressScene = e->scenePos();
            e->accept();
            return;
        }
        QGraphicsItem::mousePressEvent(e);
    }

    void mouseMoveEvent(QGraphicsSceneMouseEvent *e) override
    {
        if (!m_resizing) {
            QGraphicsItem::mouseMoveEvent(e);
            return;
        }
        // Scene coordinates are used because the item's own origin moves when its left or top edge
        // is dragged. The distance is snapped, not the edge, so an element off the grid keeps its
        // offset.
        const QPointF d(snap(e->scenePos().x() - m_pressScene.x()), snap(e->scenePos().y() - m_pressScene.y()));
        QRectF r = m_start;
        // An edge stops 1 mm short of the opposite one instead of crossing it: from left 10 and
        // right 40, a pull of 35 to the right gives min(45, 39) = 39. Lines may shrink to 0, which
        // keeps them exactly horizontal or vertical.
        const double minimum = m_element.kind == ElementKind::Line ? 0 : 1;
        if (m_handle & 1)
            r.setLeft(std::min(r.left() + d.x(), r.right() - minimum));
        if (m_handle & 4)
            r.setRight(std::max(r.right() + d.x(), r.left() + minimum));
        if (m_handle & 2)
            r.setTop(std::min(r.top() + d.y(), r.bottom() - minimum));
        if (m_handle & 8)
            r.setBottom(std::max(r.bottom() + d.y(), r.top() + minimum));
        // The scene must be told before the bounds change, since it still has the item filed under
        // the old ones.
        prepareGeometryChange();
        setPos(r.topLeft());
        m_size = r.size();
        update();
    }

    void mouseReleaseEvent(QGraphicsSceneMouseEvent *e) override
    {
        if (m_resizing) {
            m_resizing = false;
            m_canvas.m_design.setElementRect(m_ref, currentRect());
            return;
        }
        QGraphicsItem::mouseReleaseEvent(e);
        // The base class drags all selected items together, so the release on one of them commits
        // the moves of the whole selection.
        m_canvas.commitMoves();
    }

private:
    ReportCanvas &m_canvas;
    ElementRef m_ref;
    Element m_element;
    QString m_master;
    QSizeF m_size;
    bool m_ready = false;
    bool m_resizing = false;
    int m_handle = 0;
    QRectF m_start;
    QPointF m_pressScene;
};

ReportCanvas::ReportCanvas(ReportDesign &design, QWidget *parent) : QGraphicsView(parent), m_design(design)
{
    setObjectName(QStringLiteral("ReportCanvas"));
    setScene(&m_scene);
    setBackgroundBrush(QColor(0x8a, 0x92, 0x9c));
    setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    setDragMode(QGraphicsView::RubberBandDrag);
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    connect(&m_scene, &QGraphicsScene::selectionChanged, this, &ReportCanvas::sceneSelectionChanged);
    connect(&m_design, &ReportDesign::changed, this, &ReportCanvas::scheduleRebuild);
    connect(&m_design, &ReportDesign::selectionChanged, this, &ReportCanvas::designSelectionChanged);
    // Besides setting the scale, this performs the first rebuild, so the canvas shows the design
    // as soon as it is built.
    setZoom(1);
}

ReportCanvas::~ReportCanvas()
{
    // The scene goes after the item lists; what it reports while it goes is not ours to hear.
    m_syncing = true;
    disconnect(&m_scene, nullptr, this, nullptr);
}

// Converts through 25.4 mm to the inch: at 96 dpi and zoom 1 this is about 3.78 pixels per mm.
double ReportCanvas::pixelsPerMm() const
{
    return m_zoom * logicalDpiX() / 25.4;
}

// Limits the zoom to between a quarter and four times. The items are rebuilt because their bounds
// and hit areas depend on the scale. The rebuild is immediate and deletes them, so this must not
// be called from an item's own event handler.
void ReportCanvas::setZoom(double zoom)
{
    m_zoom = std::clamp(zoom, 0.25, 4.0);
    setTransform(QTransform::fromScale(pixelsPerMm(), pixelsPerMm()));
    rebuild();
}

void ReportCanvas::scheduleRebuild()
{
    // Several changes before the event loop runs again share one rebuild.
    if (m_rebuildPending)
        return;
    m_rebuildPending = true;
    // Queued: a change may come from an item's own mouse handler, which must not be deleted
    // under it.
    QTimer::singleShot(0, this, [this] {
        // A direct rebuild, such as the one in setZoom(), may have run in the meantime and cleared
        // the flag; then nothing is left to do.
        if (m_rebuildPending)
            rebuild();
    });
}

void ReportCanvas::rebuild()
{
    m_rebuildPending = false;
    // Deleting selected items can make the scene report a selection change. Unguarded, the handler
    // would walk lists of deleted items and empty the design's selection.
    m_syncing = true;
    m_scene.clear();
    m_bandItems.clear();
    m_elementItems.clear();
    const Template &t = m_design.reportTemplate();
    const double width = t.page.contentWidth();
    const Band *master = t.band(BandType::MasterData);
    const QString masterName = master ? master->dataset : QString();
    // Each band is placed by the top of its area with the caption above it, so the first starts
    // one caption down. A band of 20 mm puts the next one 21.5 mm plus a caption further on.
    double y = kCaption;
    for (size_t b = 0; b < t.bands.size(); ++b) {
        const Band &band = t.bands[b];
        auto *item = new BandItem(*this, int(b), band, width);
        item->setPos(0, y);
        m_scene.addItem(item);
        m_bandItems.push_back(item);
        for (size_t e = 0; e < band.elements.size(); ++e)
            m_elementItems.push_back(new ElementItem(*this, {int(b), int(e)}, band.elements[e], masterName, item));
        y += band.height + kBandGap + kCaption;
    }
    // The height is at least 50 mm before the margin, so a template without bands still gives a
    // usable page area.
    m_scene.setSceneRect(QRectF(-10, -5, width + 20, std::max(y, 50.0) + 10));
    // The items are new and know no selection, so it is restored from the design while m_syncing
    // still holds off the echo.
    for (ElementItem *item : m_elementItems)
        item->setSelected(m_design.selection().contains(item->ref()));
    m_syncing = false;
    viewport()->update();
}

void ReportCanvas::sceneSelectionChanged()
{
    if (m_syncing)
        return;
    QList<ElementRef> refs;
    for (ElementItem *item : m_elementItems)
        if (item->isSelected())
            refs << item->ref();
    // Keeps the design's own selection signal from coming back through designSelectionChanged()
    // during the call.
    m_syncing = true;
    // A band chosen by itself stays chosen while no element is.
    if (!refs.isEmpty() || !m_design.selection().isEmpty() || m_design.currentBand() < 0)
        m_design.select(refs);
    m_syncing = false;
    for (BandItem *b : m_bandItems)
        b->update();
}

void ReportCanvas::designSelectionChanged()
{
    if (m_syncing)
        return;
    // setSelected() reports after each item, so without the guard a half-applied selection would
    // overwrite the design's.
    m_syncing = true;
    for (ElementItem *item : m_elementItems)
        item->setSelected(m_design.selection().contains(item->ref()));
    m_syncing = false;
    for (BandItem *b : m_bandItems)
        b->update();
}

// Finds the selected items whose position differs from the element they were built from and passes
// the moves to the design. A plain click finds none and changes nothing. The rebuild that follows
// is queued, so the item pointers stay valid throughout.
void ReportCanvas::commitMoves()
{
    std::vector<ElementItem *> moved;
    for (ElementItem *item : m_elementItems)
        if (item->isSelected() && item->pos() != item->element().rect.topLeft())
            moved.push_back(item);
    if (moved.empty())
        return;
    if (moved.size() == 1) {
        // One element may be dropped on another band.
        ElementItem *item = moved.front();
        // The centre decides the band: an element lying across two goes to the one that holds its
        // middle. If it is outside all of them, it stays with its own band.
        const QRectF scene = item->mapRectToScene(QRectF(QPointF(0, 0), item->currentRect().size()));
        int target = bandAt(scene.center());
        if (target < 0)
            target = item->ref().band;
        // Converts to the target band's coordinates. Dragged to y 32 in a band whose top is at 10,
        // the element is at 42 in the scene and at 2 in a band whose top is at 40.
        const QPointF topLeft = m_bandItems[size_t(target)]->mapFromScene(scene.topLeft());
        m_design.placeElement(item->ref(), target, topLeft);
        return;
    }
    // Several elements keep their bands. Each is moved by its own distance, because snapping can
    // shift elements off the grid by slightly different amounts.
    for (ElementItem *item : moved)
        m_design.moveElements({item->ref()}, item->pos() - item->element().rect.topLeft());
}

// Combines the design's rectangle with the band's position on the canvas; bands start at x 0, so
// only y shifts. The result is empty for an unknown element or a band that has no item yet.
QRectF ReportCanvas::elementSceneRect(ElementRef ref) const
{
    const Element *e = m_design.element(ref);
    if (!e || ref.band >= int(m_bandItems.size()))
        return {};
    return e->rect.translated(0, m_bandItems[size_t(ref.band)]->pos().y());
}

double ReportCanvas::bandTop(int band) const
{
    return band >= 0 && band < int(m_bandItems.size()) ? m_bandItems[size_t(band)]->pos().y() : -1;
}

// A band's reach runs from the top of its caption through the gap below it. As rebuild() places
// them, one band's end is exactly the next one's start, and the half-open test gives that line to
// the lower band. The x coordinate is not considered.
int ReportCanvas::bandAt(QPointF p) const
{
    for (BandItem *b : m_bandItems) {
        const double top = b->pos().y();
        if (p.y() >= top - kCaption && p.y() < top + b->height() + kBandGap)
            return b->index();
    }
    return -1;
}

void ReportCanvas::keyPressEvent(QKeyEvent *event)
{
    // Ctrl gives a fine step of 0.1 mm in place of a whole grid step.
    const double step = event->modifiers() & Qt::ControlModifier ? 0.1 : kGrid;
    const bool resize = event->modifiers() & Qt::ShiftModifier;
    double dx = 0, dy = 0;
    switch (event->key()) {
    case Qt::Key_Left:
        dx = -step;
        break;
    case Qt::Key_Right:
        dx = step;
        break;
    case Qt::Key_Up:
        dy = -step;
        break;
    case Qt::Key_Down:
        dy = step;
        break;
    case Qt::Key_Delete:
        m_design.removeSelection();
        return;
    default:
        QGraphicsView::keyPressEvent(event);
        return;
    }
    // With no element selected, the arrow keys go to the view, which scrolls.
    if (m_design.selection().isEmpty()) {
        QGraphicsView::keyPressEvent(event);
        return;
    }
    m_design.nudgeSelection(dx, dy, resize);
}

void ReportCanvas::mouseMoveEvent(QMouseEvent *event)
{
    // The base class runs first so that drags and hover effects on the items keep working.
    QGraphicsView::mouseMoveEvent(event);
    const QPointF scenePos = mapToScene(event->position().toPoint());
    const int band = bandAt(scenePos);
    // The position is relative to the band's area, so it is negative in y over a caption. Outside
    // all bands it is the plain scene position, with band -1.
    emit pointerMoved(band >= 0 ? scenePos - QPointF(0, bandTop(band)) : scenePos, band);
}

} // namespace Report
