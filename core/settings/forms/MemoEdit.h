#pragma once
// A several-line text box of a bill header: Ctrl+Enter starts a new line, Enter moves on to the
// next control, and leaving the box after a change reports it as a line edit does.

#include <QPlainTextEdit>

class MemoEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit MemoEdit(QWidget *parent = nullptr);

    bool isModified() const;
    void setModified(bool modified);

signals:
    /// The box was left after its text changed.
    void editingFinished();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
};
