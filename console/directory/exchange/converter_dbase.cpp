// The exchanges with GoldMine and ACT! contact tables (dBase files).
#include "directory/exchange/contactconverter.h"

void CContactConverter::ExportGoldMine() {}
void CContactConverter::ImportGoldMine() {}
void CContactConverter::ExportAct() {}
void CContactConverter::ImportAct() {}
