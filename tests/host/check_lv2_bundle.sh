#!/usr/bin/env bash
# Checks the built LV2 bundle with lilv's lv2info, as LV2 hosts resolve it: the URI
# is found in the bundle, its binary exists and exports the LV2 entry points, and
# the data the hosts read is there (name, latency port, enabled port, parameters) and
# any maker mail is a mail address.
# Usage: check_lv2_bundle.sh <path to Farrowdeck.lv2> <plug-in URI>
set -euo pipefail
bundle=$1
uri=$2

fail() { echo "FAIL: $*" >&2; exit 1; }

[ -f "$bundle/manifest.ttl" ] || fail "no manifest.ttl in $bundle"
info=$(LV2_PATH="$(dirname "$bundle")" lv2info "$uri" 2>&1) || fail "lv2info does not resolve $uri: $info"

grep -q "^$uri\$" <<<"$info" || fail "lv2info did not report $uri"
grep -Eq '^\s*Name:\s+Farrowdeck$' <<<"$info" || fail "name is not Farrowdeck"
binary=$(sed -n 's|^\s*Binary:\s*file://||p' <<<"$info" | head -n 1)
[ -n "$binary" ] || fail "no binary listed"
[ -f "$binary" ] || fail "listed binary $binary does not exist"
nm -D --defined-only "$binary" | grep -q ' T lv2_descriptor$' || fail "$binary does not export lv2_descriptor"
grep -q 'Designation: http://lv2plug.in/ns/lv2core#latency' <<<"$info" || fail "no latency port"
grep -q 'Designation: http://lv2plug.in/ns/lv2core#enabled' <<<"$info" || fail "no enabled port"
# A maker mail, when there is one, is a mailto: address (an empty one reads as the file's own).
if mail=$(grep -E '^\s*Author Email:' <<<"$info"); then
    grep -Eq 'Author Email:\s+mailto:' <<<"$mail" || fail "the maker mail is not a mailto: address: $mail"
fi

# The 90 parameters are declared in the plug-in data, with the URI as their prefix.
params=$(grep -c '^plug:[A-Za-z0-9]*$' "$bundle/dsp.ttl" || true)
[ "$params" -eq 90 ] || fail "dsp.ttl declares $params parameters, not 90"
grep -q "@prefix plug:  <$uri:>" "$bundle/dsp.ttl" || fail "parameters are not under $uri"

echo "lv2info: $uri resolves to $binary"
