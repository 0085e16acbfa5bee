#pragma once
// The member-card devices of the shop behind five operations (CardHelper): open the configured
// device, read or write a member card number, read a resident ID card into a member's fields,
// close the device. The model (Public/CardType) chooses the vendor library, which is loaded with
// QLibrary from the program folder the first time it is needed and stays loaded; its entry points
// are taken by name. With Public/CardSimulator on, the libraries of the same names in the program
// folder's "CardSimulators" are loaded instead: one simulator per model holding a card in memory.
//
// Each operation opens the device, works and closes it again; messages go through the prompter.

#include <QString>
#include <QStringList>

class RowSet;

namespace CardHelper {

/// The models, in the order they are compared.
QStringList Models();
/// The library file of a model as the messages name it ("HCE300_Api.dll"), with its folder
/// below the program folder when it has one ("DKQ-116D/Syn_IDCardRead.dll"); empty for no model.
QString LibraryFile(const QString &model);
/// Where the model libraries are looked for: the program folder, or its "CardSimulators" when
/// the simulator is chosen in the settings. A test may name another folder (empty: the default).
QString LibraryFolder();
void SetLibraryFolder(const QString &folder);

/// True when opening failed (with its message, except for an empty CardPort, a "COM" port without
/// a number or no model); false when the device is open.
bool OpenCardReader();
/// The member card number of the card presented (the card clock gives the member code); empty on
/// any failure.
QString ReadMemberCardNo();
/// Writes the card number (the card clock also stores the member code) and says "写卡成功！" or
/// "写卡失败！" when the model's steps ran to their end.
void WriteMemberCardNo(const QString &cardNo, const QString &memberCode);
/// Reads the resident ID card into the current row of `member` (and of `card` when given: the ID
/// number into CARD); `mode` chooses the fields (0 card issue, 1 prescriptions, 2 ID-number input).
void ReadIdCardInfo116D(RowSet &member, RowSet *card, int mode);
void ReadIdCardInfoA16D(RowSet &member, RowSet *card, int mode);
/// Closes the configured device.
void CloseCardReader();

/// The fields of the ID-card record: fixed-width zero-terminated texts (GBK) at its start.
struct IdCardRecord {
    QString name, sex, nation, birth, address, idNumber;
};
IdCardRecord ParseIdCardRecord(const QByteArray &record);
/// The record's layout: name 32, sex 6, nationality 20, birth date 18, address 72, ID number 38.
constexpr int kIdRecordBytes = 32 + 6 + 20 + 18 + 72 + 38;

} // namespace CardHelper
