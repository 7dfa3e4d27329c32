#include "project_texts.h"

#include "project/project_text.h"
#include "project/windows1252.h"

namespace tavrino {

ProjectTexts::ProjectTexts(ScreenHost& host, HiddenTables& tables) : m_host(host), m_tables(tables) {}

void ProjectTexts::OpenProjectClick()
{
    const project::FileBytes file = project::ReadProjectFile(std::string(project::kProjectFileName));
    // A file that cannot be opened loads nothing and says nothing; after a
    // read error the lines read before it stay.
    for (const std::string& line : project::SplitLines(file.bytes)) {
        DecodeLine(QString::fromStdString(project::DecodeWindows1252(line)));
    }
}

void ProjectTexts::DecodeLine(const QString& line)
{
    const project::TextRow row = project::DecodeLine(line.toStdString());
    StringGrid* texts = m_tables.StringGridTexte;
    m_projectKeyText = QString::fromStdString(row.key);
    texts->setCell(0, m_projectTextCount, m_projectKeyText);
    m_projectValueText = QString::fromStdString(row.value);
    texts->setCell(1, m_projectTextCount, m_projectValueText);
    ++m_projectTextCount;
    texts->setRowCount(texts->rowCount() + 1);
}

void ProjectTexts::DebugClick()
{
    m_host.HideAllGroups();
    m_tables.GroupBoxDatenER->show();
}

QString ProjectTexts::SearchParam(const QString& key)
{
    m_searchParamResult.clear();
    m_searchParamFound = false;
    m_searchParamRow = 0;
    const StringGrid* texts = m_tables.StringGridTexte;
    while (m_searchParamRow < texts->rowCount()) {
        if (texts->Cells(0, m_searchParamRow) == key) {
            m_searchParamFound = true;
            m_searchParamResult = texts->Cells(1, m_searchParamRow);
            break;
        }
        ++m_searchParamRow;
    }
    return m_searchParamFound ? m_searchParamResult : QString();
}

} // namespace tavrino
