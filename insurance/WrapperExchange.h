#pragma once
// The exchange with the insurers' wrapper program: the request written to "input.txt" (GBK),
// the program run with the vendor's argument, and "output.txt" read as JSON.

#include <QString>

namespace WrapperExchange {
/// The folder of a vendor's exchange files: `YB` `WrapperFolder` (the program folder unless set)
/// followed by `vendorFolder` ("Army" or "HuaBei").
QString Folder(const QString &vendorFolder);
/// Runs the wrapper program (`YB` `WrapperProgram`, "Pellacin" in the vendor's folder unless set)
/// with the argument `vendorFolder` and answers "retData"; empty after a failure, which it has
/// shown ("提示："). The program is given `YB` `WrapperTimeout` seconds (120 unless set).
QString Call(const QString &vendorFolder, const QString &request);
} // namespace WrapperExchange
