#include "directory/directoryservice.h"

#include "common/framesettings.h"
#include "common/langtable.h"
#include "db/worker.h"
#include "directory/qvnschema.h"

#include <QDir>

CDirectoryService::CDirectoryService(const CFrameSettings& settings,
                                     std::function<int()> languageMode)
    : settings_(settings), languageMode_(std::move(languageMode)) {
    db_.setDamageHandler([this](const QString& reason) { TellDamaged(reason); });
}

CDirectoryService::~CDirectoryService() {
    Close();
}

bool CDirectoryService::Open(const QString& path) {
    path_ = path;
    provisioning_.Stop();
    worker_.reset();
    if (qvn::OpenQvnDatabase(db_, path, settings_.systemType)) {
        if (!db_.isReadOnly()) {
            worker_ = std::make_unique<db::Worker>(path);
            if (holdWrites_)
                worker_->hold();
            // What the worker's connection finds is the file's damage as any other.
            worker_->setDamageHandler([this](const QString& reason) { db_.markDamaged(reason); });
        }
        return true;
    }
    // A damaged file stays open for what can still be read; the operator has been told.
    if (db_.isDamaged()) {
        try {
            db_.open(path, db::Database::OpenMode::ReadWrite);
        } catch (const db::Error&) {
        }
    }
    return false;
}

void CDirectoryService::Close() {
    provisioning_.Stop();
    worker_.reset();
    db_.close();
}

void CDirectoryService::DatabaseChecked(bool damaged) {
    holdWrites_ = false;
    if (damaged)
        StopWrites();
    else if (worker_)
        worker_->release();
}

void CDirectoryService::StopWrites() {
    provisioning_.Stop();
    if (worker_)
        worker_->stop();
}

bool CDirectoryService::StartSpeedProvisioning(CSpeedProvisioning::Done done) {
    if (!worker_ || !db_.isOpen() || db_.isReadOnly() || db_.isDamaged())
        return false;
    return provisioning_.Start(*worker_,
                               std::vector<uint16_t>(qvn::kProvisionedSpeedTypes.begin(),
                                                     qvn::kProvisionedSpeedTypes.end()),
                               std::move(done));
}

db::Database* CDirectoryService::QvnDatabase() {
    return db_.isOpen() ? &db_ : nullptr;
}

bool CDirectoryService::ReopenDatabase() {
    // A damaged file stays as it is until the operator has dealt with it.
    if (db_.isDamaged())
        return false;
    if (db_.isOpen() && !db_.isReadOnly())
        return true;
    // An open transaction (a window's work in progress) is not cut off.
    if (path_.isEmpty() || db_.inTransaction())
        return false;
    return Open(path_) && !db_.isReadOnly();
}

void CDirectoryService::TellDamaged(const QString& reason) {
    // Nothing more is written into the file in the background.
    StopWrites();
    CLangTable lang(LanguageMode());
    notice_.Post(lang.Translate("#:title_error"),
                 lang.Translate("#:error_msg_database_damaged")
                     .arg(QDir::toNativeSeparators(path_), reason));
}
