/* A stand-in of the contact pop-up plug-in for the tests: it records its calls. Built twice,
 * once without its export (FAKE_BRISEL_NO_EXPORT). */
#include <stdio.h>

#define EXPORT __attribute__((visibility("default")))

static char last_call[1024];
static int call_count;

#ifndef FAKE_BRISEL_NO_EXPORT
EXPORT int dllPopupOutlookContact(void* owner, char* cli, int mode, char* country, char* area,
                                  char* prefix1, char* prefix2, char* prefix3, char* extra) {
    snprintf(last_call, sizeof last_call, "%s|%d|%s|%s|%s|%s|%s|%s|%s", owner ? "owner" : "0",
             mode, cli, country, area, prefix1, prefix2, prefix3, extra);
    ++call_count;
    return 1;
}
#endif

EXPORT const char* fake_brisel_last_call(void) {
    return last_call;
}

EXPORT int fake_brisel_call_count(void) {
    return call_count;
}
