#!/usr/bin/env bash
# The translation check against a small fixture tree: a translated tree passes; a text of the code or a form without
# a finished translation fails with its context and text, and so does a file the update would change.
set -euo pipefail
scripts="$(cd "$(dirname "$0")/../.." && pwd)/scripts"
checker="$scripts/check-translations"
# shellcheck source=tests/scripts/fixture_kit.sh
. "$(dirname "$0")/fixture_kit.sh"

# translate SOURCE TRANSLATION: fills in the unfinished translation of the text that starts with SOURCE
translate() {
  local ts=$fixture/appdir/language/fx_zh_CN.ts
  awk -v source="<source>$1" -v text="$2" '
    index($0, source) { found = 1 }
    found && /<translation type="unfinished">/ { sub(/<translation type="unfinished">.*/, "<translation>" text "</translation>"); found = 0 }
    { print }
  ' "$ts" >"$ts.new"
  mv "$ts.new" "$ts"
}

write src/pages/p.cpp '#include <QObject>' 'QString a() { return QObject::tr("Gimbal Switch"); }' \
  'QString b() { return QObject::tr("Line one\nline two"); }'
write src/pages/p.ui '<?xml version="1.0" encoding="UTF-8"?>' '<ui version="4.0"><class>qP</class>' \
  '<widget class="QWidget" name="qP"><property name="windowTitle"><string notr="true">qP</string></property>' \
  '<widget class="QLabel" name="l"><property name="text"><string>Output Frequency:</string></property></widget>' \
  '<widget class="QLabel" name="n"><property name="text"><string notr="true">0</string></property></widget>' \
  '</widget></ui>'
write appdir/language/fx_zh_CN.ts '<?xml version="1.0" encoding="utf-8"?>' '<!DOCTYPE TS>' \
  '<TS version="2.1" language="zh_CN"></TS>'
"$scripts/update-translations" "$fixture"
expect "texts new in the code and the forms are listed" 1 'qP: "Output Frequency:"'
expect "a text over two lines is listed" 1 'QObject: "Line one\nline two"'
translate "Gimbal Switch" "云台开关"
translate "Output Frequency:" "输出频率："
translate "Line one" ""
expect "a translation left empty still counts as missing" 1 '1 text(s) without a finished translation'
sed -i 's|<translation></translation>|<translation>第一行</translation>|' "$fixture/appdir/language/fx_zh_CN.ts"
expect "a translated tree passes" 0 "Translations complete"

# Chinese punctuation: an ASCII colon, "..." or "&" in a Chinese text fails; a menu's mnemonic "(&X)" and a web address
# pass.
ts=$fixture/appdir/language/fx_zh_CN.ts
for wrong in "输出频率:" "输出 &amp;&amp; 频率" "输出频率 : %1" "输出频率..."; do
  sed -i "s|<translation>输出频率：</translation>|<translation>${wrong//&/\\&}</translation>|" "$ts"
  expect "\"$wrong\" is listed" 1 'qP: "Output Frequency:"'
  sed -i "s|<translation>$wrong</translation>|<translation>输出频率：</translation>|" "$ts"
done
sed -i 's|<translation>云台开关</translation>|<translation>云台开关(\&amp;G) https://example.org</translation>|' "$ts"
expect "a mnemonic and a web address pass" 0 "Translations complete"

sed -i 's/"Gimbal Switch"/"Gimbal switch"/' "$fixture/src/pages/p.cpp"
expect "a changed text fails by its new wording" 1 'QObject: "Gimbal switch"'
expect "and the file is out of date" 1 "not up to date with src/"
sed -i 's/"Gimbal switch"/"Gimbal Switch"/' "$fixture/src/pages/p.cpp"

sed -i '/Output Frequency/d' "$fixture/src/pages/p.ui"
expect "a text gone from src/ leaves a stale file" 1 '-        <source>Output Frequency:</source>'

summary
