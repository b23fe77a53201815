#!/usr/bin/env bash
# Signing of the release, as tools/release does it: packaging/make-dist.sh packs the windows
# build's programs into a folder of this scenario, with throwaway certificates made here:
#   unsigned   without a certificate: the programs, the zip and the package, not signed,
#              and one line that says so
#   signed     with a code-signing certificate: every program (also inside the zip and the
#              package) and the package carry a SHA-256 signature that osslsigncode verify
#              accepts; a byte changed after signing makes verification fail
#   bad input  a missing, wrong, expired or encrypted certificate or key, a certificate
#              whose chain is not trusted, a bad timestamp server, a signing that fails
#              half-way: the release stops with a clear message and leaves its folder
#              empty, with nothing half signed anywhere
# No output of any run shows the key.
#   signing.sh BUILD_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
build=$(realpath "${1:?usage: signing.sh BUILD_DIR}")
work=${SUITE_SCENARIOS:?}/package-signing
rm -rf "$work"
mkdir -p "$work/certs"
certs=$work/certs
dist=$work/dist
programs=(ipwizard loopctl loopctl64 fwclean ipctl)
version=$(cat "$build/suite-version.txt")
zipfile=network-setup-suite-$version.zip
msi=network-setup-suite-$version-x64.msi

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Throwaway certificates: self-signed, valid for a day, with the uses given.
certificate() {  # certificate NAME SUBJECT EXTENSION...
  local name=$1 subject=$2 args=()
  shift 2
  for extension in "$@"; do args+=(-addext "$extension"); done
  openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj "/CN=$subject" "${args[@]}" \
    -keyout "$certs/$name.key" -out "$certs/$name.pem" 2>/dev/null
}
certificate signer 'Suite Test Signing' extendedKeyUsage=codeSigning keyUsage=digitalSignature
certificate other 'Another Signer' extendedKeyUsage=codeSigning
certificate server 'A Web Server' extendedKeyUsage=serverAuth
openssl pkey -in "$certs/signer.key" -aes256 -passout pass:throwaway -out "$certs/encrypted.key"
# A certificate issued by a root that neither its file nor the system's store holds.
certificate root 'Unknown Root' basicConstraints=critical,CA:TRUE keyUsage=keyCertSign
openssl req -new -newkey rsa:2048 -nodes -subj '/CN=Issued Signer' -keyout "$certs/issued.key" \
  -out "$certs/issued.csr" 2>/dev/null
openssl x509 -req -in "$certs/issued.csr" -CA "$certs/root.pem" -CAkey "$certs/root.key" \
  -CAcreateserial -days 1 -extfile <(echo extendedKeyUsage=codeSigning) -out "$certs/issued.pem" 2>/dev/null
echo 'not a certificate' >"$certs/garbage.pem"
# An expired one needs explicit dates, which only the CA command takes.
(
  cd "$certs"
  touch index.txt
  echo 01 >serial
  printf '%s\n' '[ca]' 'default_ca = expired' '[expired]' 'database = index.txt' \
    'new_certs_dir = .' 'serial = serial' 'default_md = sha256' 'policy = any' \
    'x509_extensions = uses' '[any]' 'commonName = supplied' '[uses]' \
    'extendedKeyUsage = codeSigning' >ca.cnf
  openssl req -new -newkey rsa:2048 -nodes -subj '/CN=Expired Signer' -keyout expired.key \
    -out expired.csr 2>/dev/null
  openssl ca -batch -config ca.cnf -selfsign -keyfile expired.key -in expired.csr \
    -startdate 20200101000000Z -enddate 20200102000000Z -out expired.pem >/dev/null 2>&1
)
# A line from the middle of each key: no output may contain it.
secrets=()
for key in signer other server expired issued; do
  secrets+=("$(sed -n 10p "$certs/$key.key")")
done

# release NAME [VARIABLE=VALUE...]: make-dist.sh with only those signing variables; its
# output in $work/NAME.out, its exit code in $status.
release() {
  local name=$1
  shift
  status=0
  env -u SUITE_SIGN_CERT -u SUITE_SIGN_KEY -u SUITE_SIGN_TIMESTAMP "$@" \
    timeout 120 "$root/packaging/make-dist.sh" "$build" "$dist" </dev/null >"$work/$name.out" 2>&1 ||
    status=$?
  local secret
  for secret in "${secrets[@]}"; do
    ! grep -qF -- "$secret" "$work/$name.out" || fail "$name: the output shows a private key"
  done
  ! grep -q 'PRIVATE KEY' "$work/$name.out" || fail "$name: the output shows a private key"
}
verifies() {  # verifies FILE: a SHA-256 signature by the throwaway signer that verifies
  osslsigncode verify -in "$1" -CAfile "$certs/signer.pem" >"$work/verify.out" 2>&1 &&
    grep -q '^Message digest algorithm *: SHA256' "$work/verify.out" &&
    grep -q 'Subject: /CN=Suite Test Signing' "$work/verify.out"
}
# The files of a finished release, and no other.
check_complete() {
  local expected actual
  expected=$(printf '%s\n' "${programs[@]/%/.exe}" "$zipfile" "$msi" | sort)
  actual=$(find "$dist" -mindepth 1 -printf '%P\n' | sort)
  [ "$actual" = "$expected" ] || fail "$1: the release holds: $(echo "$actual" | tr '\n' ' ')"
}

# Unsigned.
release unsigned
[ "$status" -eq 0 ] || { cat "$work/unsigned.out" >&2; fail "the unsigned release failed"; }
[ "$(grep -cx 'release: not signed (SUITE_SIGN_CERT and SUITE_SIGN_KEY are not set)' "$work/unsigned.out")" -eq 1 ] ||
  fail "the unsigned release does not say so in one line: $(cat "$work/unsigned.out")"
check_complete unsigned
for file in "${programs[@]/%/.exe}" "$msi"; do
  ! osslsigncode extract-signature -in "$dist/$file" -out "$work/signature" >/dev/null 2>&1 ||
    fail "the unsigned $file has a signature"
  rm -f "$work/signature"
done

# Signed.
release signed SUITE_SIGN_CERT="$certs/signer.pem" SUITE_SIGN_KEY="$certs/signer.key"
[ "$status" -eq 0 ] || { cat "$work/signed.out" >&2; fail "the signed release failed"; }
check_complete signed
for file in "${programs[@]/%/.exe}" "$msi"; do
  verifies "$dist/$file" || { cat "$work/verify.out" >&2; fail "$file does not verify"; }
done
# The programs were signed before they were packed.
mkdir -p "$work/unpacked/zip" "$work/unpacked/msi"
unzip -q "$dist/$zipfile" -d "$work/unpacked/zip"
msiextract -C "$work/unpacked/msi" "$dist/$msi" >/dev/null
for program in "${programs[@]}"; do
  cmp -s "$dist/$program.exe" "$work/unpacked/zip/$program.exe" ||
    fail "the zip's $program.exe is not the signed one"
  cmp -s "$dist/$program.exe" "$work/unpacked/msi/Network Setup Suite/$program.exe" ||
    fail "the package's $program.exe is not the signed one"
done
# A byte changed after signing, in the middle of a program and of the package.
for file in fwclean.exe "$msi"; do
  cp "$dist/$file" "$work/changed-$file"
  size=$(stat -c %s "$work/changed-$file")
  offset=$((size / 2))
  byte=$(od -An -tu1 -j "$offset" -N1 "$work/changed-$file" | tr -d ' ')
  printf '%b' "\\0$(printf '%03o' $(((byte + 1) % 256)))" |
    dd of="$work/changed-$file" bs=1 seek="$offset" conv=notrunc status=none
  ! cmp -s "$dist/$file" "$work/changed-$file" || fail "the byte of $file did not change"
  ! verifies "$work/changed-$file" || fail "$file with a changed byte still verifies"
done

# Bad input: NAME, the message's words, the variables. Each stops the release before
# anything is signed or packed, or (the last two) while signing.
unreachable=http://127.0.0.1:9/
failing_tools=$work/failing-tools
mkdir -p "$failing_tools"
# An osslsigncode that fails to sign the package, after the programs were signed.
cat >"$failing_tools/osslsigncode" <<EOF
#!/bin/sh
case "\$*" in
  sign*.msi*) echo "signing refused"; exit 1 ;;
esac
exec $(command -v osslsigncode) "\$@"
EOF
chmod +x "$failing_tools/osslsigncode"
cases=(
  "cert-alone|SUITE_SIGN_CERT and SUITE_SIGN_KEY go together: set both or neither|SUITE_SIGN_CERT=$certs/signer.pem"
  "key-alone|SUITE_SIGN_CERT and SUITE_SIGN_KEY go together: set both or neither|SUITE_SIGN_KEY=$certs/signer.key"
  "missing-cert|SUITE_SIGN_CERT names no readable file|SUITE_SIGN_CERT=$certs/none.pem SUITE_SIGN_KEY=$certs/signer.key"
  "missing-key|SUITE_SIGN_KEY names no readable file|SUITE_SIGN_CERT=$certs/signer.pem SUITE_SIGN_KEY=$certs/none.key"
  "not-a-cert|SUITE_SIGN_CERT is not a certificate in PEM form|SUITE_SIGN_CERT=$certs/garbage.pem SUITE_SIGN_KEY=$certs/signer.key"
  "key-as-cert|SUITE_SIGN_CERT is not a certificate in PEM form|SUITE_SIGN_CERT=$certs/signer.key SUITE_SIGN_KEY=$certs/signer.key"
  "cert-as-key|SUITE_SIGN_KEY is not an unencrypted private key in PEM form|SUITE_SIGN_CERT=$certs/signer.pem SUITE_SIGN_KEY=$certs/signer.pem"
  "encrypted-key|SUITE_SIGN_KEY is not an unencrypted private key in PEM form|SUITE_SIGN_CERT=$certs/signer.pem SUITE_SIGN_KEY=$certs/encrypted.key"
  "other-key|SUITE_SIGN_KEY is not the private key of the certificate in SUITE_SIGN_CERT|SUITE_SIGN_CERT=$certs/signer.pem SUITE_SIGN_KEY=$certs/other.key"
  "expired|the certificate in SUITE_SIGN_CERT has expired|SUITE_SIGN_CERT=$certs/expired.pem SUITE_SIGN_KEY=$certs/expired.key"
  "server-cert|the certificate in SUITE_SIGN_CERT is not for code signing|SUITE_SIGN_CERT=$certs/server.pem SUITE_SIGN_KEY=$certs/server.key"
  "bad-timestamp|SUITE_SIGN_TIMESTAMP is not an http:// or https:// address|SUITE_SIGN_CERT=$certs/signer.pem SUITE_SIGN_KEY=$certs/signer.key SUITE_SIGN_TIMESTAMP=ftp://stamps"
  "untrusted-chain|the signature of ipwizard.exe does not verify|SUITE_SIGN_CERT=$certs/issued.pem SUITE_SIGN_KEY=$certs/issued.key"
  "no-timestamp-server|could not sign ipwizard.exe|SUITE_SIGN_CERT=$certs/signer.pem SUITE_SIGN_KEY=$certs/signer.key SUITE_SIGN_TIMESTAMP=$unreachable"
  "package-signing-fails|could not sign $msi|SUITE_SIGN_CERT=$certs/signer.pem SUITE_SIGN_KEY=$certs/signer.key PATH=$failing_tools:$PATH"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r name message variables <<<"$entry"
  # shellcheck disable=SC2086 # one word a variable
  release "$name" $variables
  [ "$status" -ne 0 ] || fail "$name: the release went on"
  grep -qF -- "$message" "$work/$name.out" ||
    fail "$name: the message is not '$message': $(cat "$work/$name.out")"
  if ! [ -d "$dist" ] || [ -n "$(ls -A "$dist")" ]; then
    fail "$name: the release left $(ls -A "$dist" 2>&1)"
  fi
  leftovers=$(find "$build" -maxdepth 1 -name 'dist-stage.*')
  [ -z "$leftovers" ] || fail "$name: the release left $leftovers"
done
echo "signing: passed (${#cases[@]} kinds of bad input refused)"
