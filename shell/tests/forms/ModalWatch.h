#pragma once
// Counts and closes every modal dialog of type Dialog that comes up while the watch lives, as a
// clerk who opens it and leaves it: the dialog the program's own registration opens.
#include <QApplication>
#include <QTimer>

#include <functional>

template <class Dialog>
class ModalWatch {
public:
    explicit ModalWatch(std::function<void(Dialog &)> look = {}) : m_look(std::move(look))
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            ++m_shown;
            if (m_look)
                m_look(*dialog);
            dialog->reject();
        });
        m_timer.start();
    }
    int shown() const { return m_shown; }

private:
    std::function<void(Dialog &)> m_look;
    QTimer m_timer;
    int m_shown = 0;
};
