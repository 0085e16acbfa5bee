#pragma once
// The operation guide's ten steps of putting the system into use, and the setting that decides
// whether the guide opens at start-up.

#include <QString>

#include <vector>

class IniFile;

struct TGuideStep {
    QString Button;      ///< the step button's caption, "1.打开软件(开始)"
    QString Page;        ///< the page's own caption, "开始"
    QString Instruction; ///< the first line of the page, "操作：..."
    QString Explanation; ///< the numbered explanations that follow
};

namespace OperationGuide {

/// The ten steps in order.
const std::vector<TGuideStep> &Steps();
/// "【" + the step button's caption + "】操作说明"
QString PageCaption(const TGuideStep &step);
/// The text of a step's page: the instruction line, then the explanations.
QString PageText(const TGuideStep &step);

/// `ShowOperationGuide` of section Public (default true): true means "do not show the guide at
/// start-up" — it is the state of the guide's check box.
bool SkipAtStartup(const IniFile &ini);
void SetSkipAtStartup(IniFile &ini, bool skip);

} // namespace OperationGuide
