#pragma once
// A piece of a where clause built by program code, with the values it binds in the order of its
// "?" marks. Filter texts typed by operators only ever travel in `params`.

#include "Database.h"

#include <QString>

struct SqlCondition {
    QString text;
    Db::Params params;

    bool isEmpty() const { return text.trimmed().isEmpty(); }

    /// Appends `more` (text and values) to this condition.
    SqlCondition &operator+=(const SqlCondition &more)
    {
        text += more.text;
        params += more.params;
        return *this;
    }
};
