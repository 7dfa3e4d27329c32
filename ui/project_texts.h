// The project texts: the key/value rows of a project text file, loaded into
// the hidden table StringGridTexte and looked up by key, and the debug view
// that shows the hidden tables. Nothing in the window offers them: their
// menu entries stay hidden and disabled.
#pragma once

#include <QString>

#include "ui/hidden_tables.h"
#include "ui/screen_host.h"

namespace tavrino {

class ProjectTexts {
public:
    ProjectTexts(ScreenHost& host, HiddenTables& tables);

    // Appends the rows of the project text file in the working directory;
    // a second load appends them again.
    void OpenProjectClick();
    // Writes one line's key and value into the next row and adds a row.
    void DecodeLine(const QString& line);
    // Shows the hidden tables; no other screen's opening hides them again.
    void DebugClick();
    // The value of the first row whose key is `key`, blanks included; an
    // empty text when there is none.
    QString SearchParam(const QString& key);

    int ProjectTextCount() const
    {
        return m_projectTextCount;
    }
    const QString& ProjectKeyText() const
    {
        return m_projectKeyText;
    }
    const QString& ProjectValueText() const
    {
        return m_projectValueText;
    }
    bool SearchParamFound() const
    {
        return m_searchParamFound;
    }
    // The row the last search stopped at: the row found, or the row count.
    int SearchParamRow() const
    {
        return m_searchParamRow;
    }

private:
    ScreenHost& m_host;
    HiddenTables& m_tables;

    int m_projectTextCount = 0; // the rows written, and so the row the next line goes to
    QString m_projectKeyText;
    QString m_projectValueText;
    QString m_searchParamResult;
    bool m_searchParamFound = false;
    int m_searchParamRow = 0;
};

} // namespace tavrino
