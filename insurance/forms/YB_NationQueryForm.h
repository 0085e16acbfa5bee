#pragma once
// The six person and settlement queries of the national platform, one frame: the inputs of the
// query, 查询, and the grid whose columns the account set defines for the query's code.

#include "RowSetModel.h"

#include <QDialog>
#include <QMap>

#include <memory>

class DataGrid;
class NationDateRange;
class QComboBox;
class QLineEdit;
class TYB_NationService;

class TFormYB_NationQuery : public QDialog {
    Q_OBJECT
public:
    /// The queries by their code ("5201" ... "5206").
    TFormYB_NationQuery(const QString &code, TYB_NationService &service, QWidget *parent = nullptr);

    /// The menu item of each query and its code.
    static const QMap<QString, QString> &MenuItems();

    RowSetModel *result() { return m_result.get(); }
    QLineEdit *input(const QString &key) const { return m_inputs.value(key); }
    QComboBox *medicalType() const { return m_medType; }
    NationDateRange *range() const { return m_range; }

public slots:
    void btnQueryClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QString text(const QString &key) const;

    QString m_code;
    TYB_NationService &m_service;
    std::unique_ptr<RowSetModel> m_result;
    std::unique_ptr<RowSetModel> m_medTypes;
    QMap<QString, QLineEdit *> m_inputs;
    QMap<QString, QString> m_captions;
    QComboBox *m_medType = nullptr;
    NationDateRange *m_range = nullptr;
    DataGrid *m_grid = nullptr;
};
