#pragma once
// The prompter of the windows: modal message boxes over the active window.

#include "Prompter.h"

class MessageBoxPrompter : public Prompter {
public:
    void inform(const QString &text, const QString &caption = kDefaultCaption) override;
    void warn(const QString &text, const QString &caption = kDefaultCaption) override;
    void error(const QString &text, const QString &caption = kDefaultCaption) override;
    PromptButton ask(const QString &text, const QString &caption, PromptButtons buttons,
                     PromptButton defaultButton) override;
    /// The one-line prompt TFormInputQuery.
    bool askText(const QString &text, const QString &caption, QString &value,
                 TextMode mode = TextMode::Plain) override;
};
