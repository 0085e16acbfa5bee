#pragma once
// Where the text and number routines tell the operator that a typed or computed value was
// refused. These routines sit below the data module, so the data module installs its prompter
// here while it lives; with none installed the notice is dropped, as before a data module exists.

#include <QString>

#include <functional>

namespace Text {

using NoticeSink = std::function<void(const QString &text)>;

/// Installs the sink (an empty one removes it) and returns the one it replaces.
NoticeSink setNoticeSink(NoticeSink sink);
/// Hands the text to the installed sink, if any.
void inform(const QString &text);

} // namespace Text
