#!/usr/bin/env bash
# The layer checker against small fixture trees: a clean tree passes, each kind of wrong include and a raw command id
# outside the protocol's layers fail with their file:line; the repository's own tree passes.
set -euo pipefail
checker_root="$(cd "$(dirname "$0")/../.." && pwd)"
checker="$checker_root/scripts/check-layers"
# shellcheck source=tests/scripts/fixture_kit.sh
. "$(dirname "$0")/fixture_kit.sh"

write src/core/a.h '#include "core/protocol/b.h"' '#include <vector>'
write src/params/p.cpp '#include "params/p.h"' '#include "link/l.h"' '#include "ui_generated.h"'
write src/dialogs/d.cpp '#include "params/param_access.h"' '#include "widgets/w.h"'
write src/app/demo/m.cpp '#include "app/shell.h"' '#include "sim/simulator.h"'
write sim/s.cpp '#include "sim/s.h"' '#include "link/frame_codec.h"' '#include "core/protocol/table_text.h"'
write src/params/ids.cpp 'constexpr int kRead = 0xA202;' 'constexpr int kQuery = 0x0FB1, kLoader = 0x0101;'
write src/pages/basic/mask.cpp 'constexpr int kLow = 0x0F, kWide = 0x0FB12, kOther = 0xA3;'
write src/app/app_shell.cpp '#include "params/value_cache.h"' '#include "link/frame_codec.h"'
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

write src/pages/basic/reply.cpp '#include "pages/basic/reply.h"' '' 'bool tableReply(int id) { return id == 0xa201; }'
expect "a page may not hold a raw command id" 1 "src/pages/basic/reply.cpp:3: raw command id 0xa201"
rm "$fixture/src/pages/basic/reply.cpp"

write src/app/window.cpp '#include "params/value_cache.h"'
expect "the main window's parts are interface code" 1 "src/app/window.cpp:1: interface code"
rm "$fixture/src/app/window.cpp"

write sim/t.cpp '#include "params/value_cache.h"'
expect "the simulator stays beside the product" 1 "sim/t.cpp:1:"
rm "$fixture/sim/t.cpp"

# The repository itself, checked in place (the fixture's clean-up stays with the fixture).
rm -rf "$fixture/src" "$fixture/sim"
cp -r "$checker_root/src" "$checker_root/sim" "$fixture/"
expect "the repository's own tree passes" 0 "every include follows the layer map"

summary
