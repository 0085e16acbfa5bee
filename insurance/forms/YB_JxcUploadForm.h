#pragma once
// "进销存上传": the stock movements, purchases, sales and fund settlement lists of a date range
// reported to the national platform, one button per trade.

#include <QDialog>

class NationDateRange;
class TYB_NationService;

class TFormYB_JxcUpload : public QDialog {
    Q_OBJECT
public:
    TFormYB_JxcUpload(TYB_NationService &service, QWidget *parent = nullptr);
    NationDateRange &range() { return *m_range; }

private:
    TYB_NationService &m_service;
    NationDateRange *m_range = nullptr;
};
