# Checks the exported interface of librelkan.so (run after the link, -DLIBRARY=<file>).
set(name librelkan)
set(required
    "CProtocol::CProtocol()"
    "CProtocol::~CProtocol()"
    "CProtocol::Create(QCoreApplication*, IRelayHost*)"
    "CProtocol::Close()"
    "CProtocol::SetServerOrClient(int, QString, unsigned int, unsigned long)"
    "CProtocol::SetComPortConfigurate(int, unsigned long)"
    "CProtocol::SetFileSharePathConfig(QString, QString, QString, QString)"
    "CProtocol::SetAllowedClients(QString)"
    "CProtocol::InitializeDll()"
    "CProtocol::IsServer()"
    "CProtocol::IsRunning()"
    "CProtocol::SendSMSMessage(QList<QString> const&, QString, QString)"
    "CProtocol::SendSMSMessage(QString, QString, QString)"
    "CProtocol::SendSMSMessage(QByteArray const&, QString)"
    "vtable for CProtocol")
set(inner "(relkan|smsclock)::[^\n]*")
set(needed libmobrel libtovrin)
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/CheckSharedLibrary.cmake)
