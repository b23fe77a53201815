# shellcheck shell=bash
# Authenticode signing of the release's files with osslsigncode (SHA-256). Sourced, not run.
#
# The signing input comes from the environment:
#   SUITE_SIGN_CERT       the signing certificate, PEM; its intermediate certificates may
#                         follow it, and its root too where the system's store lacks it
#   SUITE_SIGN_KEY        the certificate's private key, PEM, not encrypted
#   SUITE_SIGN_TIMESTAMP  optional: an RFC 3161 timestamp server (http:// or https://), so
#                         that the signatures stay valid after the certificate expires
# Both or neither of the first two. Nothing here prints a key, or passes one but by its file
# name; the tools' own output is shown only when they fail, and never holds the key.
#
#   signing_check     checks the input; on bad input prints why (one line) and returns 1
#   signing_prepare   signing_check, then says in one line when the release is unsigned;
#                     SUITE_SIGNING is 1 when files are to be signed, else 0
#   signing_sign FILE DESCRIPTION
#                     signs FILE in place: the signed copy is written beside it, verified
#                     (the signature, SHA-256, made with this certificate, its chain) and
#                     only then put in FILE's place; on failure FILE is left as it was
#   signing_finish    removes what signing_prepare made

# shellcheck disable=SC2034 # read by the scripts that source this one
SUITE_SIGNING=0
SIGNING_WORK=
SIGNING_LEAF=

signing_fail() {
  echo "release: $*" >&2
  return 1
}

signing_check() {
  local cert=${SUITE_SIGN_CERT:-} key=${SUITE_SIGN_KEY:-} server=${SUITE_SIGN_TIMESTAMP:-}
  [ -z "$cert" ] && [ -z "$key" ] && return 0
  if [ -z "$cert" ] || [ -z "$key" ]; then
    signing_fail "SUITE_SIGN_CERT and SUITE_SIGN_KEY go together: set both or neither"
    return 1
  fi
  if ! [ -f "$cert" ] || ! [ -r "$cert" ]; then
    signing_fail "SUITE_SIGN_CERT names no readable file: $cert"
    return 1
  fi
  if ! [ -f "$key" ] || ! [ -r "$key" ]; then
    signing_fail "SUITE_SIGN_KEY names no readable file: $key"
    return 1
  fi
  openssl x509 -in "$cert" -noout </dev/null >/dev/null 2>&1 ||
    { signing_fail "SUITE_SIGN_CERT is not a certificate in PEM form: $cert"; return 1; }
  openssl x509 -in "$cert" -noout -checkend 0 </dev/null >/dev/null 2>&1 ||
    { signing_fail "the certificate in SUITE_SIGN_CERT has expired ($(openssl x509 -in "$cert" -noout -enddate 2>/dev/null))"; return 1; }
  # A certificate that names its uses must name code signing.
  local usage
  usage=$(openssl x509 -in "$cert" -noout -ext extendedKeyUsage </dev/null 2>/dev/null)
  [ -z "$usage" ] || grep -q 'Code Signing' <<<"$usage" ||
    { signing_fail "the certificate in SUITE_SIGN_CERT is not for code signing (its extended key usage lacks it)"; return 1; }
  # An empty pass phrase: an encrypted key fails here instead of asking for one.
  openssl pkey -in "$key" -noout -passin pass: </dev/null >/dev/null 2>&1 ||
    { signing_fail "SUITE_SIGN_KEY is not an unencrypted private key in PEM form: $key"; return 1; }
  [ "$(openssl x509 -in "$cert" -noout -pubkey </dev/null 2>/dev/null)" = \
    "$(openssl pkey -in "$key" -pubout -passin pass: </dev/null 2>/dev/null)" ] ||
    { signing_fail "SUITE_SIGN_KEY is not the private key of the certificate in SUITE_SIGN_CERT"; return 1; }
  [ -z "$server" ] || [[ $server =~ ^https?://[^[:space:]]+$ ]] ||
    { signing_fail "SUITE_SIGN_TIMESTAMP is not an http:// or https:// address: $server"; return 1; }
  return 0
}

signing_prepare() {
  SUITE_SIGNING=0
  signing_check || return 1
  if [ -z "${SUITE_SIGN_CERT:-}" ]; then
    echo "release: not signed (SUITE_SIGN_CERT and SUITE_SIGN_KEY are not set)"
    return 0
  fi
  SIGNING_WORK=$(mktemp -d)
  # Verification trusts the certificates of SUITE_SIGN_CERT and the system's store, and
  # accepts only signatures made with the signing certificate itself (its SHA-256 hash).
  cat "$SUITE_SIGN_CERT" >"$SIGNING_WORK/trust.pem"
  if [ -r /etc/ssl/certs/ca-certificates.crt ]; then
    cat /etc/ssl/certs/ca-certificates.crt >>"$SIGNING_WORK/trust.pem"
  fi
  SIGNING_LEAF=$(openssl x509 -in "$SUITE_SIGN_CERT" -outform DER </dev/null 2>/dev/null | sha256sum | cut -d' ' -f1)
  # shellcheck disable=SC2034
  SUITE_SIGNING=1
  echo "release: signing with $(openssl x509 -in "$SUITE_SIGN_CERT" -noout -subject -nameopt oneline 2>/dev/null)"
}

signing_sign() {
  local file=$1 description=$2 signed="$1.signing" log
  log="$SIGNING_WORK/osslsigncode.log"
  local timestamp=()
  [ -z "${SUITE_SIGN_TIMESTAMP:-}" ] || timestamp=(-ts "$SUITE_SIGN_TIMESTAMP")
  rm -f "$signed"
  if ! osslsigncode sign -certs "$SUITE_SIGN_CERT" -key "$SUITE_SIGN_KEY" -h sha256 \
    -n "$description" "${timestamp[@]}" -in "$file" -out "$signed" </dev/null >"$log" 2>&1; then
    rm -f "$signed"
    # Its own lines, without the OpenSSL error queue that follows them.
    grep -Ev '^[0-9A-F]+:error:' "$log" >&2
    signing_fail "could not sign $(basename "$file")"
    return 1
  fi
  if ! osslsigncode verify -in "$signed" -CAfile "$SIGNING_WORK/trust.pem" -ignore-cdp \
    -require-leaf-hash "sha256:$SIGNING_LEAF" </dev/null >"$log" 2>&1 ||
    ! grep -q '^Message digest algorithm *: SHA256' "$log"; then
    rm -f "$signed"
    cat "$log" >&2
    signing_fail "the signature of $(basename "$file") does not verify"
    return 1
  fi
  chmod --reference="$file" "$signed"
  mv -f "$signed" "$file"
}

signing_finish() {
  [ -z "$SIGNING_WORK" ] || rm -rf "$SIGNING_WORK"
  SIGNING_WORK=
}
