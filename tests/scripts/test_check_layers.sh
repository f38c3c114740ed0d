#!/usr/bin/env bash
# The layer checker against small fixture trees: a clean tree passes, each kind of wrong include fails with its
# file:line.
set -euo pipefail
checker="$(cd "$(dirname "$0")/../.." && pwd)/scripts/check-layers"
# shellcheck source=tests/scripts/fixture_kit.sh
. "$(dirname "$0")/fixture_kit.sh"

write src/core/a.h '#include "core/protocol/b.h"' '#include <vector>'
write src/params/p.cpp '#include "params/p.h"' '#include "link/l.h"' '#include "ui_generated.h"'
write src/dialogs/d.cpp '#include "params/param_access.h"' '#include "widgets/w.h"'
write src/app/demo/m.cpp '#include "app/shell.h"' '#include "sim/simulator.h"'
write sim/s.cpp '#include "sim/s.h"' '#include "link/frame_codec.h"' '#include "core/protocol/table_text.h"'
expect "a clean tree passes" 0 "every include follows the layer map"

write src/link/up.cpp '#include "link/l.h"' '' '#include "params/value_cache.h"'
expect "an upward include names its file and line" 1 "src/link/up.cpp:3:"
rm "$fixture/src/link/up.cpp"

write src/pages/basic/x.cpp '#include "pages/advanced/y.h"'
expect "a neighbour at the same layer is refused" 1 "src/pages/basic/x.cpp:1:"
rm "$fixture/src/pages/basic/x.cpp"

write src/pages/basic/z.cpp '#include "pages/framework/tab_page.h"' '#include "params/command_manager.h"'
expect "interface code may not reach the command manager" 1 "src/pages/basic/z.cpp:2: interface code"
rm "$fixture/src/pages/basic/z.cpp"

write sim/t.cpp '#include "params/value_cache.h"'
expect "the simulator stays beside the product" 1 "sim/t.cpp:1:"

summary
