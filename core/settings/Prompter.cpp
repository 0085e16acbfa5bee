#include "Prompter.h"

void ScriptedPrompter::inform(const QString &text, const QString &caption)
{
    m_records.push_back({PromptKind::Inform, text, caption});
}

void ScriptedPrompter::warn(const QString &text, const QString &caption)
{
    m_records.push_back({PromptKind::Warn, text, caption});
}

void ScriptedPrompter::error(const QString &text, const QString &caption)
{
    m_records.push_back({PromptKind::Error, text, caption});
}

PromptButton ScriptedPrompter::ask(const QString &text, const QString &caption, PromptButtons buttons,
                                   PromptButton defaultButton)
{
    m_records.push_back({PromptKind::Ask, text, caption, buttons, defaultButton});
    if (m_answers.empty())
        return defaultButton;
    const PromptButton b = m_answers.front();
    m_answers.pop_front();
    return b;
}

bool ScriptedPrompter::askText(const QString &text, const QString &caption, QString &value, TextMode mode)
{
    m_records.push_back({PromptKind::AskText, text, caption, 0, PromptButton::None, mode, value});
    if (m_texts.empty())
        return false;
    value = m_texts.front();
    m_texts.pop_front();
    return true;
}

QStringList ScriptedPrompter::texts() const
{
    QStringList out;
    for (const auto &r : m_records)
        out << r.text;
    return out;
}
