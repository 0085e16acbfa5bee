#pragma once
// The designer's document: the template being edited, what is selected, and the edits the
// designer offers. The designer window only draws it and turns mouse and keys into these
// edits, so every editing rule is reachable without a screen.

#include "ReportTemplate.h"

#include <QList>
#include <QObject>
#include <QPointF>

namespace Report {

/// An element by its band and its place in the band.
struct ElementRef {
    int band = -1;
    int element = -1;
    bool isValid() const { return band >= 0 && element >= 0; }
    bool operator==(const ElementRef &) const = default;
};

class ReportDesign : public QObject {
    Q_OBJECT
public:
    explicit ReportDesign(QObject *parent = nullptr);

    const Template &reportTemplate() const { return m_template; }
    /// Starts editing `tpl`: nothing selected, nothing modified.
    void setTemplate(const Template &tpl);
    /// Throws TemplateError; the template being edited stays as it was.
    void load(const QByteArray &xml);
    void loadFile(const QString &path);
    /// The XML form; marks the design saved.
    QByteArray save();
    /// Throws TemplateError; marks the design saved when the file is written.
    void saveFile(const QString &path);
    bool isModified() const { return m_modified; }
    /// A template that exists only in the designer so far (a new one started from a starter)
    /// counts as changed until it is saved.
    void markUnsaved() { touch(); }

    // Selection: elements, or a band alone.
    QList<ElementRef> selection() const { return m_selection; }
    /// The band selected by itself, or the band of the first selected element; -1 for none.
    int currentBand() const;
    void select(const QList<ElementRef> &elements);
    void selectBand(int band);
    void clearSelection();
    const Element *element(ElementRef ref) const;
    const Band *bandAt(int index) const;

    void setPage(const PageSetup &page);
    void setName(const QString &name);

    /// Adds a band and returns its index. A type that prints once (title, page header ...)
    /// returns the band it already has; a group header adds a group (header and footer) inside
    /// the innermost one.
    int addBand(BandType type);
    /// Removes a band with its elements; a group header or footer removes its group.
    void removeBand(int index);
    /// Height in millimetres, at least 1.
    void setBandHeight(int index, double height);
    /// Takes the band's properties (not its elements) from `band`.
    void updateBand(int index, const Band &band);

    /// Adds an element of a kind's default size with its top-left corner at `at` (band
    /// millimetres) and a name not yet used; selects it.
    ElementRef addElement(int band, ElementKind kind, QPointF at);
    /// Adds a copy of a finished element (from the field list: name and rectangle are kept
    /// where free, the position kept inside the band); selects it.
    ElementRef addElement(int band, const Element &element);
    void removeSelection();
    /// Moves elements by `delta` mm, each kept inside its band.
    void moveElements(const QList<ElementRef> &elements, QPointF delta);
    /// Places an element at `topLeft` in `band` (its own or another); returns where it now is.
    ElementRef placeElement(ElementRef ref, int band, QPointF topLeft);
    /// Sets an element's rectangle (lines may have no height or width; others at least 1 mm).
    void setElementRect(ElementRef ref, const QRectF &rect);
    /// Takes every property of `element` for the element at `ref`.
    void updateElement(ElementRef ref, const Element &element);
    /// Arrow keys: moves (or with `resize` widens and heightens) the selection.
    void nudgeSelection(double dx, double dy, bool resize);

signals:
    /// The template changed (structure or values).
    void changed();
    void selectionChanged();

private:
    void touch();
    QString freeName(ElementKind kind) const;
    QRectF keptInBand(int band, QRectF rect, ElementKind kind) const;
    void renumberGroups();

    Template m_template;
    QList<ElementRef> m_selection;
    int m_band = -1; // band selected by itself
    bool m_modified = false;
};

} // namespace Report
