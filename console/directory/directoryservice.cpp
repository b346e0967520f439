#include "directory/directoryservice.h"

#include "common/framesettings.h"
#include "directory/qvnschema.h"

CDirectoryService::CDirectoryService(const CFrameSettings& settings,
                                     std::function<int()> languageMode)
    : settings_(settings), languageMode_(std::move(languageMode)) {}

CDirectoryService::~CDirectoryService() = default;

bool CDirectoryService::Open(const QString& path) {
    return qvn::OpenQvnDatabase(db_, path, settings_.systemType);
}

void CDirectoryService::Close() {
    db_.close();
}

db::Database* CDirectoryService::QvnDatabase() {
    return db_.isOpen() ? &db_ : nullptr;
}
