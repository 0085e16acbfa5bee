#pragma once
// The date boxes of bill headers and report ranges. A clerk types the day whole, in the forms a
// date cell takes (20261231, 2026-12-31, 2026/12/31, DMForm::TypedDateTime), and Tab goes on to
// the next box; the calendar still drops down. The sections of QDateTimeEdit are bypassed while
// typing (Tab stepped from year to month, digits typed after Backspace went into whichever
// section the caret was in): the text is edited as plain text and read when the clerk leaves the
// box or presses Enter. A text that is no day gives the box its previous date back.
//
// A template over the edit so that a report's QDateEdit and a bill's QDateTimeEdit (which keeps
// the bill's time of day) take the same rule.

#include "DateTexts.h"

#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

template <class Edit>
class TypedDateBox : public Edit {
public:
    explicit TypedDateBox(QWidget *parent = nullptr) : Edit(parent)
    {
        this->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        this->setCalendarPopup(true);
        // The date changes once, when the typing is over, not at every digit that happens to
        // make a day on the way (2026-1-3 on the way to 2026-1-31).
        this->setKeyboardTracking(false);
        // A day set while the box has the keyboard (a named period, Enter) is selected whole, not
        // one section of it, so the next day typed replaces it.
        QObject::connect(this, &QDateTimeEdit::dateTimeChanged, this, [this] {
            if (this->hasFocus())
                this->lineEdit()->selectAll();
        });
    }

protected:
    QValidator::State validate(QString &input, int &) const override
    {
        if (input.size() > 10)
            return QValidator::Invalid;
        for (const QChar c : input)
            if (!c.isDigit() && c != QLatin1Char('-') && c != QLatin1Char('/') && c != QLatin1Char('.'))
                return QValidator::Invalid;
        return DMForm::TypedDateTime(input).isValid() ? QValidator::Acceptable : QValidator::Intermediate;
    }

    void fixup(QString &) const override {}

    QDateTime dateTimeFromText(const QString &text) const override
    {
        const QDateTime typed = DMForm::TypedDateTime(text);
        return typed.isValid() ? QDateTime(typed.date(), this->time()) : this->dateTime();
    }

    void keyPressEvent(QKeyEvent *event) override
    {
        const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        const bool typing = plain && !event->text().isEmpty() && event->text().at(0).isPrint();
        if (typing || event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete
            || (plain && (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right || event->key() == Qt::Key_Home
                          || event->key() == Qt::Key_End))) {
            // Straight to the text, past the section logic.
            QAbstractSpinBox::keyPressEvent(event);
            return;
        }
        Edit::keyPressEvent(event);
    }

    bool focusNextPrevChild(bool next) override { return QWidget::focusNextPrevChild(next); }

    void focusInEvent(QFocusEvent *event) override
    {
        Edit::focusInEvent(event);
        // The day is typed over whole.
        this->lineEdit()->selectAll();
        // A click that brings the keyboard here puts the caret where it landed once the press is
        // handled; the day is selected again after it, as after Tab.
        if (event->reason() == Qt::MouseFocusReason)
            QTimer::singleShot(0, this->lineEdit(), &QLineEdit::selectAll);
    }
};

/// A day alone: the date ranges of reports and lists.
using DateBox = TypedDateBox<QDateEdit>;
/// A day shown, the time of day kept: the bill header's date.
using DateTimeBox = TypedDateBox<QDateTimeEdit>;
