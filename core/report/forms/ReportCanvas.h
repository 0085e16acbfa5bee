#pragma once
// The designer's page: the bands one below the other with their elements, drawn as they
// print. Elements are selected, dragged and resized with the mouse and moved with the arrow
// keys; a band's height follows its lower edge. Every change goes to the ReportDesign, and
// the canvas is drawn again from it.

#include "ReportDesign.h"

#include <QGraphicsScene>
#include <QGraphicsView>

#include <vector>

namespace Report {

class ReportCanvas : public QGraphicsView {
    Q_OBJECT
public:
    /// Grid of positions that dragging snaps to, millimetres.
    static constexpr double kGrid = 0.5;
    /// Height of the caption strip above each band, millimetres.
    static constexpr double kCaption = 5;

    explicit ReportCanvas(ReportDesign &design, QWidget *parent = nullptr);
    ~ReportCanvas() override;

    void setZoom(double zoom);
    double zoom() const { return m_zoom; }
    /// Screen pixels per millimetre at the current zoom.
    double pixelsPerMm() const;

    /// Scene rectangle (millimetres) of an element, empty when there is none.
    QRectF elementSceneRect(ElementRef ref) const;
    /// Scene top of a band's area (below its caption); -1 when there is none.
    double bandTop(int band) const;
    /// The band whose caption or area holds the scene point; -1 for none.
    int bandAt(QPointF scenePoint) const;

    /// Draws the canvas again from the design now (it also does so after every change).
    void rebuild();

signals:
    /// The pointer's place in its band, millimetres; band -1 outside the bands.
    void pointerMoved(QPointF bandPoint, int band);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    friend class ElementItem;
    friend class BandItem;
    void scheduleRebuild();
    void sceneSelectionChanged();
    void designSelectionChanged();
    /// After a drag: the dragged elements' new places into the design.
    void commitMoves();

    ReportDesign &m_design;
    QGraphicsScene m_scene;
    std::vector<class BandItem *> m_bandItems;
    std::vector<class ElementItem *> m_elementItems;
    double m_zoom = 1;
    bool m_rebuildPending = false;
    bool m_syncing = false;
};

} // namespace Report
