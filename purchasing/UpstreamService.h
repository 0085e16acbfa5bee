#pragma once
// The client of an upstream supplier's JSON web service on port 9119: its outbound bills and
// their lines, its stock of one of our drugs, the submission of an audited purchase order, and
// pages of its tables. Our drugs are matched to its products by BM_YP.SKBM.
//
// The conditions are the supplier's SQL: every value put into one is quoted with its quotes
// doubled, so a value cannot end the literal. Requests give up after the [SK] TimeOut setting
// (seconds, 30 unless set).

#include "Database.h"
#include "RowSet.h"

#include <QJsonObject>
#include <QString>

namespace BLL_3 {

/// "http://" (unless the address names it, in any case) + [SK] ServerAddr + ":9119/"; empty when
/// no address is set.
QString ServerAddress();
/// ServerAddress() stored as the process's upstream base address; true when one is set.
bool InitServerAddress();
/// The base address of the last InitServerAddress.
QString UpstreamBaseAddress();
/// Seconds of [SK] TimeOut; 30 when unset or not a positive number.
int TimeoutSeconds();

/// The text literal of the supplier's SQL: the value in single quotes, its quotes doubled.
QString Quoted(const QString &value);

/// POST of `request` (indented JSON, UTF-8, no content type) to the base + "webService/" +
/// `method`; the reply text. Throws BLL_2::HttpError (no connection, refused, time-out).
QString PostAction(const QString &method, const QJsonObject &request);
/// GetAll_Table: the reply's text (a JSON array of rows). Throws BLL_2::HttpError.
QString GetAllTable(const QString &table, const QString &limit, const QString &listFields, const QString &orderFields);
/// GetPage_Table: the page's rows as JSON text and the total; rows empty when there is no reply
/// or it is no JSON. Throws BLL_2::HttpError.
QString GetPageTable(const QString &table, const QString &limit, const QString &listFields, const QString &orderFields,
                     int startRecord, int maxRecords, int &total);
/// Get_Table_Recorders: the reply as a number; 0 when it is none. Throws BLL_2::HttpError.
double GetNumber(const QJsonObject &request);
/// Save_SK_DHD: true when the reply's code is 1; `message` the reply's message, "网络不通" for
/// no reply, or the parse error. Throws BLL_2::HttpError.
bool ExecSave(const QJsonObject &request, QString &message);

/// The supplier's outbound bills (djbh, rq) for our department's external id within the dates
/// ("yyyy-mm-dd"). Throws BLL_2::HttpError.
QString ListOutboundBills(const QString &departmentCode, const QString &from, const QString &to);
/// The lines of one outbound bill. Throws BLL_2::HttpError.
QString GetOutboundBillLines(const QString &billNumber);
/// The supplier's stock of our drug: -1 when the drug has no SKBM (nothing is sent), 0 when the
/// reply is not a number or the request fails.
double GetUpstreamStock(Db::Connection &db, const QString &drugCode);
/// The Save_SK_DHD request of an order: the header and one entry per line whose drug has a SKBM.
QJsonObject PurchaseOrderRequest(Db::Connection &db, const RowSet &header, const RowSet &lines);
/// Submits the order; true when saved upstream. Throws BLL_2::HttpError.
bool SubmitPurchaseOrder(Db::Connection &db, const RowSet &header, const RowSet &lines, QString &message);

} // namespace BLL_3
