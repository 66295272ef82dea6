// Control interface of the scripted VISA library, a test fixture that plays
// the resources, attributes and identification replies a test sets and
// counts what the program opens and closes. Tests look these functions up
// with dlsym in the same loaded copy the program uses.
#pragma once

#include <cstdint>

extern "C" {
// Forgets every resource and count; the resource manager opens again.
void sv_reset(void);
// Status viOpenDefaultRM returns (0 unless set).
void sv_set_manager_status(int32_t status);
// A resource the search reports, in the order added. openStatus is what
// viOpen returns for it; intfStatus what reading its interface type returns;
// idn the reply a "*IDN?" gets (read returns it whole, up to the count).
void sv_add_resource(const char* name, int32_t openStatus, uint16_t interfaceType,
                     int32_t intfStatus, uint16_t manufacturer, uint16_t model, int16_t slot,
                     const char* idn);
// Objects (manager, find lists, sessions) opened and not yet closed.
int32_t sv_open_objects(void);
// viClose calls on objects that were not open.
int32_t sv_bad_closes(void);
// How many searches ran.
int32_t sv_find_count(void);
// Names viOpen was called with, separated by '|'.
const char* sv_opened_names(void);
// The bytes of the last viWrite.
const char* sv_last_write(void);
}

using SvResetFn = decltype(&sv_reset);
using SvSetManagerStatusFn = decltype(&sv_set_manager_status);
using SvAddResourceFn = decltype(&sv_add_resource);
using SvOpenObjectsFn = decltype(&sv_open_objects);
using SvBadClosesFn = decltype(&sv_bad_closes);
using SvFindCountFn = decltype(&sv_find_count);
using SvOpenedNamesFn = decltype(&sv_opened_names);
using SvLastWriteFn = decltype(&sv_last_write);
