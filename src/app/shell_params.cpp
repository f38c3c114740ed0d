/*
 * Looks parameter names up in the shared command table and logs each missing name at most once.
 */
#include "app/shell_params.h"

#include "link/console_log.h"
#include "params/command_table.h"

static_assert(ShellParams::kMissing == opu::QCommandTable::kInvalidIndex);

unsigned short ShellParams::indexOf(const char* name)
{
    const opu::QCommandTable* table = opu::QCommandTable::instance();
    CommandInfo info;
    // A missing table answers kMissing just as a missing name does.
    if (table != nullptr && table->find(name, info))
        return info.index;
    // insert's second is false for a name already logged, so repeated lookups of that name stay
    // silent.
    if (reported.insert(name).second)
        debugPrint(3, "UIEX", "\"%s\" is not in the parameter table; the main window leaves it alone", name);
    return kMissing;
}
