#pragma once
// Every message box, question and error of the system goes through one prompter, so that the
// windows show real message boxes and the tests read and answer them.

#include <QString>
#include <QStringList>

#include <deque>
#include <memory>
#include <vector>

enum class PromptKind { Inform, Warn, Error, Ask, AskText };

/// How a line of text is asked: plain, masked with "*" (passwords), or without a cancel button.
enum class TextMode { Plain = 0, Password = 1, NoCancel = 2 };

enum class PromptButton { None = 0, Ok = 1, Cancel = 2, Yes = 4, No = 8, Abort = 16, Retry = 32, Ignore = 64 };
using PromptButtons = int; // or-ed PromptButton values

inline constexpr PromptButtons operator|(PromptButton a, PromptButton b) { return int(a) | int(b); }

/// The caption of every message that names no other.
inline const QString kDefaultCaption = QStringLiteral("提示");

class Prompter {
public:
    virtual ~Prompter() = default;
    virtual void inform(const QString &text, const QString &caption = kDefaultCaption) = 0;
    virtual void warn(const QString &text, const QString &caption = kDefaultCaption) = 0;
    virtual void error(const QString &text, const QString &caption = kDefaultCaption) = 0;
    /// A question with the given buttons; `defaultButton` is preselected. Returns the answer.
    virtual PromptButton ask(const QString &text, const QString &caption, PromptButtons buttons,
                             PromptButton defaultButton) = 0;
    /// A line of text, `value` the default on entry; false when the user cancels.
    virtual bool askText(const QString &text, const QString &caption, QString &value,
                         TextMode mode = TextMode::Plain) = 0;

    /// Yes/No question, No preselected unless told otherwise.
    bool askYesNo(const QString &text, const QString &caption = kDefaultCaption,
                  PromptButton defaultButton = PromptButton::No)
    {
        return ask(text, caption, PromptButton::Yes | PromptButton::No, defaultButton) == PromptButton::Yes;
    }
};

/// One message as the prompter was given it.
struct PromptRecord {
    PromptKind kind;
    QString text;
    QString caption;
    PromptButtons buttons = 0;
    PromptButton defaultButton = PromptButton::None;
    TextMode textMode = TextMode::Plain;
    QString defaultText = {}; ///< the value an askText offered
};

/// The tests' prompter: records every message and answers questions from a script. A question
/// with no scripted answer takes its default button; askText without a scripted text cancels.
class ScriptedPrompter : public Prompter {
public:
    void inform(const QString &text, const QString &caption = kDefaultCaption) override;
    void warn(const QString &text, const QString &caption = kDefaultCaption) override;
    void error(const QString &text, const QString &caption = kDefaultCaption) override;
    PromptButton ask(const QString &text, const QString &caption, PromptButtons buttons,
                     PromptButton defaultButton) override;
    bool askText(const QString &text, const QString &caption, QString &value,
                 TextMode mode = TextMode::Plain) override;

    void answer(PromptButton b) { m_answers.push_back(b); }
    void answerText(const QString &t) { m_texts.push_back(t); }

    const std::vector<PromptRecord> &records() const { return m_records; }
    /// The texts of all messages so far, in order.
    QStringList texts() const;
    /// The text of the last message; empty when there was none.
    QString last() const { return m_records.empty() ? QString() : m_records.back().text; }
    const PromptRecord *lastRecord() const { return m_records.empty() ? nullptr : &m_records.back(); }
    bool empty() const { return m_records.empty(); }
    void clear() { m_records.clear(); }

private:
    std::vector<PromptRecord> m_records;
    std::deque<PromptButton> m_answers;
    std::deque<QString> m_texts;
};
