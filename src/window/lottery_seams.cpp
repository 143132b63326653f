#include "lottery_seams.h"

#include "build_settings.h"
#include "platform/platform.h"

void LotterySeams::open_default_website()
{
    open_url(website_url);
}
