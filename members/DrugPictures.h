#pragma once
// Up to five pictures of one drug (`YP_PIC`, slots `XH` 1 to 5) with the drug's indications
// (`YT` of `YP_FB`), as the drug picture window keeps them. A picture lies in `PIC` (storage
// mode 0) or in the file named by `FileName` (mode 1; a name without a folder lies in the
// program's "Picture" folder, an empty name means drug code + "-" + slot + ".JPG").

#include "Database.h"
#include "RowSet.h"

#include <QImage>
#include <QString>

class DrugPictures {
public:
    static constexpr int kSlots = 5;

    /// Reads the drug's pictures and its `YP_FB` row (one is appended in memory when it has none).
    DrugPictures(Db::Connection &db, QString drugCode, int mode);

    const QString &drugCode() const { return m_drug; }
    int mode() const { return m_mode; }
    /// The drug's `YP_PIC` rows, the chosen slot's row current.
    MapRowSet &rows() { return m_rows; }

    /// The row of a slot; -1 when it has none.
    int rowOf(int slot) const;
    /// Makes the slot chosen and its row current, appending one (`YPBM`, `XH`) in memory when
    /// the slot has none.
    void choose(int slot);
    int chosen() const { return m_slot; }
    /// Mode 0: a row with a non-empty `PIC`; mode 1: a row whose picture file exists.
    bool hasPicture(int slot) const;
    /// The picture of a slot; null when it has none.
    QImage picture(int slot) const;
    /// The picture file of a row (mode 1).
    QString pictureFile(int row) const;

    /// Writes the chosen slot's row to `YP_PIC`.
    void sendChosen();
    /// A chosen picture file for the chosen slot: mode 1 keeps its name (the file is not
    /// copied), mode 0 its JPEG in `PIC`; the row is sent. False when the file holds no picture.
    bool useFile(const QString &path);
    /// Deletes the chosen slot's picture (its file in mode 1) and row; the slot to show next:
    /// 1 when slot 1 went, else the slot before.
    int removeChosen();

    QString indications() const { return m_indications; }
    void setIndications(const QString &text);
    /// Stores the `YP_FB` row when it was appended (even with an empty `YT`) or edited.
    void saveIndications();

    /// "药品图片(例)", with " - 库存数量:" and the department's stock of the drug (or "无") when
    /// `seeStock` and a department are given.
    static QString caption(Db::Connection &db, const QString &drugCode, const QString &deptCode, bool seeStock);

private:
    Db::Connection &m_db;
    QString m_drug;
    int m_mode;
    MapRowSet m_rows;
    int m_slot = 1;
    QString m_indications;
    bool m_fbAppended = false;
    bool m_fbEdited = false;
};
