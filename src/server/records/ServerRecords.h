#pragma once
// Every game-server record, for users that want them all.
#include "server/records/BonusRecords.h"
#include "server/records/DramaRecords.h"
#include "server/records/LanguageRecords.h"
#include "server/records/LoginRecords.h"
#include "server/records/ProgressRecords.h"
#include "server/records/ReportRecords.h"
#include "server/records/ShopRecords.h"
#include "server/records/UserStatusRecords.h"
