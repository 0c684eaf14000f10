#!/bin/sh
# vorn through real server software on loopback: a throw-away certificate authority (openssl), a forward proxy
# (squid), an HTTPS front for it (nginx's stream module, terminating TLS with a certificate of that authority) and
# a gateway (nginx, over http and https). The roots the user sets verify the gateway and the HTTPS proxy alike; a
# proxy whose certificate is not trusted fails, naming the proxy, with nothing sent on; no proxy password is shown.
# The gateway's own redirects (http to https, a 308 of a POST, a loop) are followed as a plain client follows them.
# A failed handshake names its cause alike straight and through either proxy; a request an HTTP/2 server refused
# unprocessed (h2refuse.py, Python's standard library) goes again when its body can, six times at most in all, inside
# an HTTPS proxy's tunnel too, and whatever GOAWAY came with the refusal, and a POST whose kept HTTP/2 connection is
# reset once the server read it does not, nor one reset with another code beside a GOAWAY of its own stream. A
# walk of every page over an nginx that ends its connections every five requests returns every item over HTTP/2 and
# HTTP/1.1, straight and through squid; so do bulk runs of 200 lines one and 8 at once, each line sent once and
# recorded ok once (reported as skipped by a vorn without --bulk), and the tool server's calls 8 at once; a bulk run
# ends at one signal, at a certificate
# nobody trusts and at a port nothing listens on. Over an HTTP/2 gateway of its own whose connections serve five streams
# each (h2ends.py) a bulk run of 300 lines 64 at once loses none to the refused streams, which go again while the
# gateway answers others or after it went away, and over one that refuses every stream each line ends after six sends. Every server listens on 127.0.0.1 on a free high
# port and ends with the script. Usage: network.sh VORN_BINARY; exits 77 when a server program is missing.
set -u
vorn=${1:?usage: network.sh VORN_BINARY}
case $vorn in /*) ;; *) vorn="$PWD/$vorn" ;; esac
PATH="$PATH:/usr/sbin:/sbin"
here=$(cd "$(dirname "$0")" && pwd)

skip() {
  echo "skipped: $1 (scripts/setup installs it)"
  exit 77
}
command -v openssl >/dev/null 2>&1 || skip "openssl is not installed"
command -v nginx >/dev/null 2>&1 || skip "nginx is not installed"
command -v squid >/dev/null 2>&1 || skip "squid is not installed"
command -v python3 >/dev/null 2>&1 || skip "python3 is not installed"
stream_module=/usr/lib/nginx/modules/ngx_stream_module.so
[ -f "$stream_module" ] || skip "nginx's stream module (libnginx-mod-stream) is not installed"

dir=$(mktemp -d)
nginx_pid=""
more_pids=""
squid_pid=""
cleanup() {
  for pid in $nginx_pid $squid_pid $more_pids; do kill "$pid" 2>/dev/null; done
  for pid in $nginx_pid $squid_pid $more_pids; do wait "$pid" 2>/dev/null; done
  rm -rf "$dir"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP
# squid, started as root, runs as its own user: it must reach its folder.
chmod 0755 "$dir"

fails=0
fail() {
  echo "FAIL ($case): $*"
  echo "---- stderr ----"
  cat "$dir/err"
  fails=$((fails + 1))
}
logs() {
  for f in "$dir"/nginx-error.log "$dir"/squid/cache.log; do
    [ -f "$f" ] && { echo "---- $f ----"; tail -n 20 "$f"; }
  done
}

# ---- Certificates ----------------------------------------------------------------------------------------------
# ca: the authority the user trusts; other: one nobody trusts. The proxy is "localhost", the gateway "gw.test".
cd "$dir" || exit 1
mkcert() { # name CN SAN CA
  openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout "$1.key" -out "$1.csr" \
    -subj "/CN=$2" >/dev/null 2>&1 &&
    printf 'subjectAltName=%s\nextendedKeyUsage=serverAuth\n' "$3" >"$1.ext" &&
    openssl x509 -req -in "$1.csr" -CA "$4.pem" -CAkey "$4.key" -CAcreateserial -days 2 -extfile "$1.ext" \
      -out "$1.pem" >/dev/null 2>&1
}
for authority in ca other; do
  openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout "$authority.key" \
    -out "$authority.pem" -days 2 -subj "/CN=vorn test $authority" \
    -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign,cRLSign >/dev/null 2>&1 ||
    { echo "FAIL: openssl cannot make a certificate authority"; exit 1; }
done
mkcert proxy localhost DNS:localhost ca && mkcert gateway gw.test DNS:gw.test,IP:127.0.0.1 ca ||
  { echo "FAIL: openssl cannot sign a certificate"; exit 1; }
mkdir hashed && cp ca.pem hashed/ && openssl rehash hashed >/dev/null 2>&1 ||
  { echo "FAIL: openssl cannot hash a certificate folder"; exit 1; }

# ---- Ports -----------------------------------------------------------------------------------------------------
# A port that nothing on this machine listens on or uses, below the range the system hands out to the sockets that
# connect (which a busy machine's other clients may take between our look and the server's bind): 20000 up to that
# range's start, or up to 59999 where the range leaves too little room below it.
ephemeral=$(cut -f1 /proc/sys/net/ipv4/ip_local_port_range 2>/dev/null || echo 60000)
case $ephemeral in '' | *[!0-9]*) ephemeral=60000 ;; esac
port_span=$((ephemeral - 20000))
[ "$port_span" -ge 4000 ] || port_span=40000
used() { # port
  hex=$(printf ':%04X ' "$1")
  cat /proc/net/tcp /proc/net/tcp6 2>/dev/null | grep -q -i "$hex"
}
free_port() {
  while :; do
    n=$(od -An -N2 -tu2 /dev/urandom | tr -d ' ')
    p=$((20000 + n % port_span))
    case " $taken " in *" $p "*) continue ;; esac
    used "$p" || { taken="$taken $p"; echo "$p"; return; }
  done
}
listening() { # port: whether it is in the LISTEN state (0A)
  hex=$(printf '%04X' "$1")
  grep -q -i "^ *[0-9]*: 0100007F:$hex [0-9A-F:]* 0A" /proc/net/tcp
}
# Waits up to a minute for each port to listen while every process of pids runs; says which servers did not start,
# with their logs, and fails otherwise.
started() { # what pids logs ports...
  what=$1
  pids=$2
  files=$3
  shift 3
  tries=0
  for port in "$@"; do
    until listening "$port"; do
      tries=$((tries + 1))
      gone=""
      for pid in $pids; do kill -0 "$pid" 2>/dev/null || gone=1; done
      if [ "$tries" -gt 600 ] || [ -n "$gone" ]; then
        echo "FAIL: $what did not start"
        # shellcheck disable=SC2086 # the logs are words of their own
        cat $files
        return 1
      fi
      sleep 0.1
    done
  done
}
# Starts an nginx of its own from FOLDER/nginx.conf (its prefix FOLDER/nginx, its log FOLDER/error.log), stopped with
# the others at the end, and waits until it listens on every port.
start_nginx() { # folder what ports...
  f=$1
  what=$2
  shift 2
  nginx -p "$dir/$f/nginx" -e "$dir/$f/error.log" -c "$dir/$f/nginx.conf" </dev/null >"$dir/$f/nginx.out" 2>&1 &
  pid=$!
  nginx_pid="$nginx_pid $pid"
  started "$what" "$pid" "$dir/$f/nginx.out $dir/$f/error.log" "$@"
}
taken=""
gw_http=$(free_port)
taken="$taken $gw_http"
gw_https=$(free_port)
taken="$taken $gw_https"
front=$(free_port)
taken="$taken $front"
squid_port=$(free_port)

# ---- Servers ---------------------------------------------------------------------------------------------------
mkdir -p nginx squid
chmod 0777 squid
cat >nginx.conf <<EOF
load_module $stream_module;
daemon off;
worker_processes 1;
pid $dir/nginx.pid;
error_log $dir/nginx-error.log warn;
events { worker_connections 64; }
http {
  log_format hops '\$scheme \$request_method \$uri \$content_length auth=\$http_authorization';
  access_log $dir/gateway-access.log;
  access_log $dir/hops.log hops;
  client_body_temp_path $dir/nginx/body;
  proxy_temp_path $dir/nginx/proxy;
  fastcgi_temp_path $dir/nginx/fastcgi;
  uwsgi_temp_path $dir/nginx/uwsgi;
  scgi_temp_path $dir/nginx/scgi;
  server {
    listen 127.0.0.1:$gw_http;
    listen 127.0.0.1:$gw_https ssl;
    server_name gw.test;
    ssl_certificate $dir/gateway.pem;
    ssl_certificate_key $dir/gateway.key;
    location = /api/v1/agents/a1 {
      default_type application/json;
      return 200 '{"id":"a1","name":"through a real proxy"}';
    }
    # A gateway moved to https, an endpoint moved for good (a POST repeated with its body), a loop.
    location = /api/v1/agents/moved { return 301 https://127.0.0.1:$gw_https/api/v1/agents/a1; }
    location = /old/api/v1/agents { absolute_redirect off; return 308 /api/v1/agents; }
    location = /api/v1/agents {
      default_type application/json;
      return 201 '{"id":"a9","name":"created"}';
    }
    location /loop/ { absolute_redirect off; return 302 /loop/api/v1/agents/a1; }
    location / { return 404; }
  }
}
stream {
  server {
    listen 127.0.0.1:$front ssl;
    ssl_certificate $dir/proxy.pem;
    ssl_certificate_key $dir/proxy.key;
    proxy_pass 127.0.0.1:$squid_port;
  }
}
EOF
echo "127.0.0.1 gw.test" >hosts
cat >squid.conf <<EOF
http_port 127.0.0.1:$squid_port
visible_hostname vorn-test
acl loopback src 127.0.0.1/32
http_access allow loopback
http_access deny all
hosts_file $dir/hosts
dns_nameservers 127.0.0.1
cache deny all
cache_mem 8 MB
pid_filename $dir/squid/squid.pid
access_log stdio:$dir/squid/access.log
cache_log $dir/squid/cache.log
cache_store_log none
netdb_filename none
pinger_enable off
coredump_dir $dir/squid
shutdown_lifetime 0 seconds
EOF
[ "$(id -u)" -eq 0 ] && id proxy >/dev/null 2>&1 && echo "cache_effective_user proxy" >>squid.conf

nginx -p "$dir/nginx" -e "$dir/nginx-error.log" -c "$dir/nginx.conf" </dev/null >"$dir/nginx.out" 2>&1 &
nginx_pid=$!
squid -N -f "$dir/squid.conf" </dev/null >"$dir/squid.out" 2>&1 &
squid_pid=$!
# Ready when every port listens; a slow machine gets a minute.
started "the servers" "$nginx_pid $squid_pid" "$dir/nginx.out $dir/squid.out" "$gw_http" "$gw_https" "$front" \
  "$squid_port" || { logs; exit 1; }
touch gateway-access.log squid/access.log

# ---- Cases -----------------------------------------------------------------------------------------------------
# Runs "vorn agents get --agent-id a1 --server-url URL ARGS" with the environment assignments in $1; sets $code
# and $out, and $err in the file err.
run() { # env url args...
  envs=$1
  url=$2
  shift 2
  # shellcheck disable=SC2086 # the assignments are words of their own
  out=$(env -i PATH="$PATH" HOME="$dir" VORN_BEARER_AUTH=t0ken $envs timeout 60 "$vorn" agents get --agent-id a1 \
    --server-url "$url" "$@" </dev/null 2>"$dir/err")
  code=$?
}
lines() { wc -l <"$1" | tr -d ' '; }

# nginx logs a request once its answer is sent, so a line may come a moment after vorn has read the answer: waits up
# to 10 s for LOG to hold COUNT lines more than BEFORE.
logged() { # log before count
  tries=0
  while [ "$(lines "$1")" -lt "$(($2 + $3))" ] && [ "$tries" -lt 100 ]; do
    sleep 0.1
    tries=$((tries + 1))
  done
}

# Fails unless squid's log grew past BEFORE lines; squid writes its log as it likes, so it gets a moment to show what
# it forwarded.
through_squid() { # before what
  m=0
  while [ "$(lines squid/access.log)" -le "$1" ] && [ $m -lt 50 ]; do
    sleep 0.1
    m=$((m + 1))
  done
  [ "$(lines squid/access.log)" -gt "$1" ] || fail "$2 did not go through squid"
}

# Requests that get through: the answer is the gateway's, and the gateway and squid each saw one more request.
works() { # case env url
  case=$1
  before=$(lines gateway-access.log)
  squid_before=$(lines squid/access.log)
  run "$2" "$3" -o json
  [ "$code" -eq 0 ] || { fail "exit $code"; return; }
  case $out in *'"through a real proxy"'*) ;; *) fail "not the gateway's answer: $out" ;; esac
  logged gateway-access.log "$before" 1
  [ "$(lines gateway-access.log)" -gt "$before" ] || fail "the gateway saw no request"
  through_squid "$squid_before" "the request"
}

gw="http://gw.test:$gw_http"
gws="https://gw.test:$gw_https"
tls_front="https://localhost:$front"
works "http gateway, HTTPS proxy, SSL_CERT_FILE" "HTTP_PROXY=$tls_front SSL_CERT_FILE=$dir/ca.pem" "$gw"
works "https gateway, HTTPS proxy, SSL_CERT_FILE" "HTTPS_PROXY=$tls_front SSL_CERT_FILE=$dir/ca.pem" "$gws"
works "http gateway, HTTPS proxy, hashed SSL_CERT_DIR" "http_proxy=$tls_front SSL_CERT_DIR=$dir/hashed" "$gw"
works "https gateway, HTTPS proxy, hashed SSL_CERT_DIR" "https_proxy=$tls_front SSL_CERT_DIR=$dir/hashed" "$gws"
works "https gateway, plain proxy" "HTTPS_PROXY=http://127.0.0.1:$squid_port SSL_CERT_FILE=$dir/ca.pem" "$gws"

# A proxy whose certificate is not trusted: exit 1, an error that names the proxy and shows no password, in every
# output form, and nothing reached squid or the gateway.
refused() { # case env url
  case=$1
  for form in "" "-o json" "--debug" "--agent-mode"; do
    case="$1 ${form:-(plain)}"
    before=$(lines gateway-access.log)
    squid_before=$(lines squid/access.log)
    # shellcheck disable=SC2086 # the form is words of its own
    run "$2" "$3" $form
    [ "$code" -eq 1 ] || fail "exit $code, not 1"
    grep -q "proxyconnect tcp: tls: failed to verify certificate: SSL certificate problem" "$dir/err" ||
      fail "the error does not say that the proxy's certificate failed"
    if grep -q "s3cr3t" "$dir/err" || printf '%s' "$out" | grep -q "s3cr3t"; then fail "the password is shown"; fi
    [ "$(lines gateway-access.log)" -eq "$before" ] || fail "a request reached the gateway"
    [ "$(lines squid/access.log)" -eq "$squid_before" ] || fail "a request reached squid"
  done
}
secret_front="https://pu:Pxy-s3cr3t@localhost:$front"
refused "another authority's roots" "HTTP_PROXY=$secret_front SSL_CERT_FILE=$dir/other.pem" "$gw"
refused "the system store" "HTTPS_PROXY=$secret_front" "$gws"
refused "a hashed folder without the authority" "HTTPS_PROXY=$secret_front SSL_CERT_DIR=$dir/nginx" "$gws"

# Behind a proxy that is trusted (its own certificate is the trust anchor), the gateway's certificate is still
# checked, and its failure is the gateway's, not the proxy's.
case="untrusted gateway behind a trusted proxy"
before=$(lines gateway-access.log)
run "HTTPS_PROXY=$tls_front SSL_CERT_FILE=$dir/proxy.pem" "$gws"
[ "$code" -eq 1 ] || fail "exit $code, not 1"
grep -q "Error: error sending request: Get \"$gws/api/v1/agents/a1\": tls: failed to verify certificate: " "$dir/err" ||
  fail "the error does not say that the gateway's certificate failed"
[ "$(lines gateway-access.log)" -eq "$before" ] || fail "a request reached the gateway"

# ---- Redirects -------------------------------------------------------------------------------------------------
# Straight to the gateway on loopback. Each hop shows in hops.log as "scheme method path length auth=credential".
hops_since() { tail -n +"$(($1 + 1))" hops.log; }
touch hops.log

case="a gateway moved from http to https"
before=$(lines hops.log)
out=$(env -i PATH="$PATH" HOME="$dir" VORN_BEARER_AUTH=t0ken SSL_CERT_FILE="$dir/ca.pem" timeout 60 "$vorn" agents get \
  --agent-id moved --server-url "http://127.0.0.1:$gw_http" -o json </dev/null 2>"$dir/err")
code=$?
[ "$code" -eq 0 ] || fail "exit $code"
case $out in *'"through a real proxy"'*) ;; *) fail "not the moved gateway's answer: $out" ;; esac
want=$(printf 'http GET /api/v1/agents/moved - auth=Bearer t0ken\nhttps GET /api/v1/agents/a1 - auth=-')
logged hops.log "$before" 2
[ "$(hops_since "$before")" = "$want" ] || fail "hops: $(hops_since "$before") (the credential may not follow to another origin)"

case="a POST moved for good is sent again with its body"
before=$(lines hops.log)
out=$(env -i PATH="$PATH" HOME="$dir" VORN_BEARER_AUTH=t0ken timeout 60 "$vorn" agents create --name a --model m \
  --server-url "http://127.0.0.1:$gw_http/old" -o json </dev/null 2>"$dir/err")
code=$?
[ "$code" -eq 0 ] || fail "exit $code"
case $out in *'"created"'*) ;; *) fail "not the created agent: $out" ;; esac
logged hops.log "$before" 2
first=$(hops_since "$before" | sed -n 1p)
second=$(hops_since "$before" | sed -n 2p)
case $first in "http POST /old/api/v1/agents "[1-9]*" auth=Bearer t0ken") ;; *) fail "first hop: $first" ;; esac
[ "$second" = "http POST /api/v1/agents ${first#http POST /old/api/v1/agents }" ] ||
  fail "second hop: $second (after $first)"

case="a redirect loop"
before=$(lines hops.log)
out=$(env -i PATH="$PATH" HOME="$dir" VORN_BEARER_AUTH=t0ken timeout 60 "$vorn" agents get --agent-id a1 \
  --server-url "http://127.0.0.1:$gw_http/loop" </dev/null 2>"$dir/err")
code=$?
[ "$code" -eq 1 ] || fail "exit $code"
grep -q 'Error: error sending request: Get "/loop/api/v1/agents/a1": stopped after 10 redirects' "$dir/err" ||
  fail "the loop did not stop with its reason"
logged hops.log "$before" 10
[ "$(hops_since "$before" | wc -l | tr -d ' ')" -eq 10 ] || fail "$(hops_since "$before" | wc -l) requests, not 10"

# ---- Redirected updates ----------------------------------------------------------------------------------------
# A gateway of its own (nginx) answers /rNNN/... with that status to /echo/rNNN/..., where it passes the request on
# to an upstream and logs the method, Content-Type, credential and body it received: an update through a 301 or 302
# arrives as the same update and a POST as a GET, after a 303 every method arrives as a GET, after a 307 or 308 as
# it was sent.
rd_gw=$(free_port)
taken="$taken $rd_gw"
rd_up=$(free_port)
mkdir -p rd/nginx
cat >rd/nginx.conf <<EOF
daemon off;
worker_processes 1;
pid $dir/rd/nginx.pid;
error_log $dir/rd/error.log warn;
events { worker_connections 64; }
http {
  log_format received escape=none
    '\$request_method \$uri ct=\$http_content_type auth=\$http_authorization body=\$request_body';
  access_log off;
  client_body_temp_path $dir/rd/nginx/body;
  proxy_temp_path $dir/rd/nginx/proxy;
  fastcgi_temp_path $dir/rd/nginx/fastcgi;
  uwsgi_temp_path $dir/rd/nginx/uwsgi;
  scgi_temp_path $dir/rd/nginx/scgi;
  server {
    listen 127.0.0.1:$rd_gw;
    absolute_redirect off;
    location /r301/ { return 301 /echo\$request_uri; }
    location /r302/ { return 302 /echo\$request_uri; }
    location /r303/ { return 303 /echo\$request_uri; }
    location /r307/ { return 307 /echo\$request_uri; }
    location /r308/ { return 308 /echo\$request_uri; }
    location /user/ { return 302 http://bob:s3cr%40t@127.0.0.1:$rd_gw/echo\$request_uri; }
    location /echo/ {
      client_body_in_single_buffer on;
      access_log $dir/rd/received.log received;
      proxy_pass http://127.0.0.1:$rd_up;
    }
  }
  server {
    listen 127.0.0.1:$rd_up;
    default_type application/json;
    location ~ /compute/tenants/ { return 200 '{"org_id":"o1","enabled":true}'; }
    location ~ /repos/ { return 200 '{"id":"r-1","name":"new","org":"acme"}'; }
    location ~ /entries/ { return 200 '{"id":"e1","object":"memory_entry.deleted","deleted":true}'; }
    location ~ /agents\$ { return 201 '{"id":"a9","name":"created"}'; }
    location / { return 404; }
  }
}
EOF
start_nginx rd "the redirecting gateway" "$rd_gw" "$rd_up" || exit 1
touch rd/received.log

# "vorn ARGS --server-url http://127.0.0.1:PORT/PREFIX -o json" with the environment assignments in $2 sends one
# update through one redirect; the upstream must have received exactly the line WANT.
received() { # case env prefix want args...
  case=$1
  envs=$2
  prefix=$3
  want=$4
  shift 4
  before=$(lines rd/received.log)
  # shellcheck disable=SC2086 # the assignments are words of their own
  out=$(env -i PATH="$PATH" HOME="$dir" $envs timeout 60 "$vorn" "$@" --server-url "http://127.0.0.1:$rd_gw/$prefix" \
    -o json </dev/null 2>"$dir/err")
  code=$?
  [ "$code" -eq 0 ] || { fail "exit $code"; return; }
  logged rd/received.log "$before" 1
  got=$(tail -n +"$((before + 1))" rd/received.log)
  [ "$got" = "$want" ] || fail "the upstream received \"$got\", not \"$want\""
}
put='{"enabled":true}'
for status in 301 302 303 307 308; do
  e="/echo/r$status/api/v1"
  sent="ct=application/json auth=Bearer t0ken body="
  case $status in
  303) as_get=true ;;
  *) as_get=false ;;
  esac
  if $as_get; then
    tenant="GET $e/compute/tenants/o1 ct= auth=Bearer t0ken body="
    repo="GET $e/repos/acme/old ct= auth=Bearer t0ken body="
    entry="GET $e/llm/memory_stores/m1/entries/e1 ct= auth=Bearer t0ken body="
  else
    tenant="PUT $e/compute/tenants/o1 $sent$put"
    repo="PATCH $e/repos/acme/old $sent{\"name\":\"new\"}"
    entry="DELETE $e/llm/memory_stores/m1/entries/e1 $sent{}"
  fi
  case $status in
  301 | 302 | 303) agent="GET $e/agents ct= auth=Bearer t0ken body=" ;;
  *) agent="POST $e/agents $sent{\"model\":\"m\",\"name\":\"a\",\"parallel_tool_calls\":true}" ;;
  esac
  received "$status PUT" VORN_BEARER_AUTH=t0ken "r$status" "$tenant" ct put --org-id o1 --body "$put"
  received "$status PATCH" VORN_BEARER_AUTH=t0ken "r$status" "$repo" repos update --org acme --name old \
    --body-param.name new
  received "$status DELETE" VORN_BEARER_AUTH=t0ken "r$status" "$entry" llm memory-stores delete-entry -m m1 -e e1 \
    --body null
  received "$status POST" VORN_BEARER_AUTH=t0ken "r$status" "$agent" agents create --name a --model m
done

# The credential a Location's user information makes is the one that arrives, and the debug log lists it, masked.
received "a Location with user information" "" "user" \
  "PUT /echo/user/api/v1/compute/tenants/o1 ct=application/json auth=Basic Ym9iOnMzY3JAdA== body=$put" \
  ct put --org-id o1 --body "$put" --debug
hop=$(sed -n "/^\[DEBUG\] Request: PUT http:\/\/127.0.0.1:$rd_gw\/echo\//,/^\[DEBUG\] Response:/p" "$dir/err")
case $hop in *"    Authorization: [REDACTED]"*) ;; *) fail "the second hop's block does not list the credential: $hop" ;; esac
if grep -q -e "s3cr" -e "Ym9iOnMzY3JAdA" "$dir/err"; then fail "the debug log shows the credential"; fi

# ---- The transport ---------------------------------------------------------------------------------------------
# A second nginx of its own: HTTP/2 over TLS beside HTTP/1.1 on plain http, answers compressed on the fly and stored
# compressed (a spoilt one among them), and a gateway certificate that has expired. Each request shows in
# transport.log as "protocol method path ae=Accept-Encoding ce=Content-Encoding".
mkdir -p ca-db plain plain-other tnginx twww/api/v1/agents
: >ca-db/index.txt
echo 01 >ca-db/serial
cat >ca-db/ca.cnf <<EOF
[ca]
default_ca = d
[d]
database = $dir/ca-db/index.txt
serial = $dir/ca-db/serial
new_certs_dir = $dir/ca-db
default_md = sha256
policy = p
[p]
commonName = supplied
[ext]
subjectAltName = DNS:gw.test,IP:127.0.0.1
extendedKeyUsage = serverAuth
EOF
openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout expired.key -out expired.csr \
  -subj "/CN=gw.test" >/dev/null 2>&1 &&
  openssl ca -batch -notext -config ca-db/ca.cnf -cert ca.pem -keyfile ca.key -in expired.csr -out expired.pem \
    -startdate 20200101000000Z -enddate 20200102000000Z -extensions ext >/dev/null 2>&1 ||
  { echo "FAIL: openssl cannot sign an expired certificate"; exit 1; }
# Folders as users keep them: certificates under plain names beside notes and a folder, no hashed names.
cp ca.pem plain/corp-root.crt && cp other.pem plain-other/corp-root.crt && mkdir plain/old plain-other/old &&
  echo "corporate roots" >plain/README && echo "corporate roots" >plain-other/README
awk 'BEGIN { printf "{\"data\":["; for (i = 0; i < 40000; i++) printf "%s{\"id\":\"a%d\",\"name\":\"agent %d of the list\"}", (i ? "," : ""), i, i; printf "],\"object\":\"list\"}" }' \
  >twww/api/v1/agents/list
printf '{"id":"a1","name":"stored compressed"}' | gzip -c >twww/api/v1/agents/stored.gz
printf 'not gzip at all' >twww/api/v1/agents/spoilt.gz
t_http=$(free_port)
taken="$taken $t_http"
t_https=$(free_port)
taken="$taken $t_https"
t_expired=$(free_port)
taken="$taken $t_expired"
t_legacy=$(free_port)
cat >tnginx.conf <<EOF
daemon off;
worker_processes 1;
pid $dir/tnginx.pid;
error_log $dir/tnginx-error.log warn;
events { worker_connections 64; }
http {
  log_format t '\$server_protocol \$request_method \$uri ae=\$http_accept_encoding ce=\$sent_http_content_encoding';
  access_log $dir/transport.log t;
  client_body_temp_path $dir/tnginx/body;
  proxy_temp_path $dir/tnginx/proxy;
  fastcgi_temp_path $dir/tnginx/fastcgi;
  uwsgi_temp_path $dir/tnginx/uwsgi;
  scgi_temp_path $dir/tnginx/scgi;
  gzip on;
  gzip_types application/json;
  gzip_min_length 1;
  default_type application/json;
  server {
    listen 127.0.0.1:$t_http;
    listen 127.0.0.1:$t_https ssl http2;
    ssl_certificate $dir/gateway.pem;
    ssl_certificate_key $dir/gateway.key;
    root $dir/twww;
    location = /api/v1/agents/a1 { return 200 '{"id":"a1","name":"through the transport"}'; }
    location = /api/v1/agents { try_files /api/v1/agents/list =404; }
    location ~ ^/api/v1/agents/(stored|spoilt)\$ { gzip off; gzip_static always; }
  }
  server {
    listen 127.0.0.1:$t_expired ssl;
    ssl_certificate $dir/expired.pem;
    ssl_certificate_key $dir/expired.key;
    location / { return 200 '{"id":"a1","name":"expired"}'; }
  }
  server {
    listen 127.0.0.1:$t_legacy ssl;
    ssl_certificate $dir/gateway.pem;
    ssl_certificate_key $dir/gateway.key;
    ssl_protocols TLSv1;
    ssl_ciphers DEFAULT:@SECLEVEL=0;
    location / { return 200 '{"id":"a1","name":"legacy"}'; }
  }
}
EOF
nginx -p "$dir/tnginx" -e "$dir/tnginx-error.log" -c "$dir/tnginx.conf" </dev/null >"$dir/tnginx.out" 2>&1 &
more_pids=$!
started "the transport's nginx" "$more_pids" "$dir/tnginx.out $dir/tnginx-error.log" "$t_http" "$t_https" \
  "$t_expired" "$t_legacy" || exit 1
touch transport.log

# Runs vorn with the environment assignments in $1 and the arguments after it; sets $code and $out, and $err in the
# file err.
vorn_env() { # env args...
  envs=$1
  shift
  # shellcheck disable=SC2086 # the assignments are words of their own
  out=$(env -i PATH="$PATH" HOME="$dir" VORN_BEARER_AUTH=t0ken $envs timeout 60 "$vorn" "$@" </dev/null 2>"$dir/err")
  code=$?
}
logged_since() { tail -n +"$(($1 + 1))" transport.log; }
thttp="http://127.0.0.1:$t_http"
thttps="https://127.0.0.1:$t_https"

# HTTP/2 where the server offers it over TLS, through an HTTPS proxy's tunnel too; HTTP/1.1 for plain http. gzip is
# asked for and decoded, and the headers shown are those of the decoded answer.
for t in "HTTP/2.0|direct over TLS|SSL_CERT_FILE=$dir/ca.pem|$thttps" \
  "HTTP/2.0|through an HTTPS proxy|HTTPS_PROXY=$tls_front SSL_CERT_FILE=$dir/ca.pem|https://gw.test:$t_https" \
  "HTTP/1.1|plain http|SSL_CERT_FILE=$dir/ca.pem|$thttp"; do
  proto=${t%%|*}
  rest=${t#*|}
  case="the protocol $proto, ${rest%%|*}"
  rest=${rest#*|}
  before=$(lines transport.log)
  vorn_env "${rest%%|*}" agents get --agent-id a1 --server-url "${rest#*|}" -o json --include-headers --debug
  [ "$code" -eq 0 ] || { fail "exit $code"; continue; }
  [ "$(logged_since "$before")" = "$proto GET /api/v1/agents/a1 ae=gzip ce=gzip" ] ||
    fail "logged: $(logged_since "$before")"
  case $out in *'"through the transport"'*) ;; *) fail "not the answer: $out" ;; esac
  case $out in *Content-Encoding* | *Content-Length*) fail "the compressed bytes' headers are shown: $out" ;; esac
  grep -q "^\[DEBUG\] Response: 200 200 OK$" "$dir/err" || fail "the debug log has no 200 OK"
  sed -n '/^\[DEBUG\] Response Headers:/,/^\[DEBUG\] Response Body:/p' "$dir/err" | grep -q -i "content-encoding\|content-length" &&
    fail "the debug log shows the compressed bytes' headers"
done

case="a large compressed answer reads as the same answer uncompressed"
before=$(lines transport.log)
vorn_env "SSL_CERT_FILE=$dir/ca.pem" agents list --server-url "$thttps" -o json
compressed=$out
[ "$code" -eq 0 ] || fail "exit $code"
vorn_env "SSL_CERT_FILE=$dir/ca.pem" agents list --server-url "$thttps" -o json -H "Accept-Encoding: identity"
[ "$code" -eq 0 ] || fail "exit $code (identity)"
[ "$compressed" = "$out" ] || fail "the answers differ"
case $out in *'"agent 39999 of the list"'*) ;; *) fail "not the whole list" ;; esac
[ "$(logged_since "$before" | cut -d' ' -f4-)" = "$(printf 'ae=gzip ce=gzip\nae=identity ce=-')" ] ||
  fail "logged: $(logged_since "$before")"

# The user's own Accept-Encoding goes as given, and its answer as it comes: a compressed one is not decoded, and
# keeps its headers.
for ae in br gzip; do
  case="the user's own Accept-Encoding: $ae"
  before=$(lines transport.log)
  vorn_env "SSL_CERT_FILE=$dir/ca.pem" agents get --agent-id a1 --server-url "$thttps" -o json --include-headers \
    -H "Accept-Encoding: $ae"
  [ "$code" -eq 0 ] || fail "exit $code"
  if [ "$ae" = gzip ]; then
    ce=gzip
    case $out in *'"Content-Encoding": "gzip"'*) ;; *) fail "the answer's own headers are not shown: $out" ;; esac
  else
    ce=-
    case $out in *'"through the transport"'*) ;; *) fail "not the answer: $out" ;; esac
  fi
  [ "$(logged_since "$before")" = "HTTP/2.0 GET /api/v1/agents/a1 ae=$ae ce=$ce" ] ||
    fail "logged: $(logged_since "$before")"
done

case="an answer stored compressed"
vorn_env "SSL_CERT_FILE=$dir/ca.pem" agents get --agent-id stored --server-url "$thttps" -o json
[ "$code" -eq 0 ] || fail "exit $code"
case $out in *'"stored compressed"'*) ;; *) fail "not the answer: $out" ;; esac
case="a compressed answer that is spoilt"
vorn_env "SSL_CERT_FILE=$dir/ca.pem" agents get --agent-id spoilt --server-url "$thttps"
[ "$code" -eq 1 ] || fail "exit $code, not 1"
grep -q "gzip: invalid header" "$dir/err" || fail "the error does not say why"

# Roots from folders of plain names and a missing SSL_CERT_FILE passed over, for the HTTPS proxy and the gateway
# behind it alike; a folder without the authority still refuses.
works "https gateway, HTTPS proxy, plain-named SSL_CERT_DIR" "HTTPS_PROXY=$tls_front SSL_CERT_DIR=$dir/plain" "$gws"
works "http gateway, HTTPS proxy, a missing SSL_CERT_FILE beside SSL_CERT_DIR" \
  "HTTP_PROXY=$tls_front SSL_CERT_FILE=$dir/missing.pem SSL_CERT_DIR=$dir/missing:$dir/plain" "$gw"
refused "a plain-named folder without the authority" "HTTPS_PROXY=$secret_front SSL_CERT_DIR=$dir/plain-other" "$gws"

# A hashed folder of 1,000 authorities, the right one among them, and the system's bundle and folder as a Debian
# machine sets them beside it: verified, and only the files of the subjects asked for are opened, never the folder
# whole (strace, where it is installed); a wrong SSL_CERT_FILE (a folder, a file of no certificate) is passed over.
mkdir many
openssl genpkey -algorithm ec -pkeyopt ec_paramgen_curve:prime256v1 -out many.key >/dev/null 2>&1
seq 1 999 | xargs -P 8 -I @ openssl req -x509 -key many.key -days 2 -subj "/CN=vorn test other @" \
  -out many/other-@.pem >/dev/null 2>&1
cp ca.pem many/authority.pem
openssl rehash many >/dev/null 2>&1 || fail "openssl cannot hash the folder of 1,000"
works "https gateway, HTTPS proxy, a hashed folder of 1,000" "HTTPS_PROXY=$tls_front SSL_CERT_DIR=$dir/many" "$gws"
works "https gateway, HTTPS proxy, a hashed folder of 1,000 beside the system's bundle and folder" \
  "HTTPS_PROXY=$tls_front SSL_CERT_FILE=/etc/ssl/certs/ca-certificates.crt SSL_CERT_DIR=/etc/ssl/certs:$dir/many" \
  "$gws"
works "https gateway, HTTPS proxy, a wrong SSL_CERT_FILE (a folder) beside a hashed folder" \
  "HTTPS_PROXY=$tls_front SSL_CERT_FILE=$dir/many SSL_CERT_DIR=$dir/hashed" "$gws"
works "https gateway, HTTPS proxy, a wrong SSL_CERT_FILE (no certificate) beside a plain-named folder" \
  "HTTPS_PROXY=$tls_front SSL_CERT_FILE=$dir/hosts SSL_CERT_DIR=$dir/plain" "$gws"
refused "a wrong SSL_CERT_FILE alone: the system store" "HTTPS_PROXY=$secret_front SSL_CERT_FILE=$dir/hosts" "$gws"
if command -v strace >/dev/null 2>&1; then
  case="the folder of 1,000 is looked up, not read"
  # The leak checker of an instrumented build cannot run under a tracer; the plain build ignores the setting.
  env -i PATH="$PATH" HOME="$dir" VORN_BEARER_AUTH=t0ken HTTPS_PROXY="$tls_front" SSL_CERT_DIR="$dir/many" \
    ASAN_OPTIONS=detect_leaks=0 \
    timeout 60 strace -f -qq \
    -e trace=open,openat -o "$dir/opens" "$vorn" agents get --agent-id a1 --server-url "$gws" -o json \
    </dev/null >/dev/null 2>"$dir/err" || fail "exit $?: $(cat "$dir/err")"
  opened=$(grep -c "$dir/many/" "$dir/opens")
  [ "$opened" -le 2 ] || fail "$opened files of the folder opened"
fi

# A handshake refused before any certificate was seen is no failed verification; a certificate refused is, and
# says why whether it came straight, through a plain proxy or inside an HTTPS proxy's tunnel.
case="https to a plain-HTTP port"
vorn_env "" agents list --server-url "https://127.0.0.1:$t_http"
[ "$code" -eq 1 ] || fail "exit $code, not 1"
grep -q "^Error: error sending request: Get \"https://127.0.0.1:$t_http/api/v1/agents?limit=20&order=desc\": tls: .*wrong version number$" "$dir/err" ||
  fail "not a TLS failure that names the wrong version"
grep -q "failed to verify" "$dir/err" && fail "said to be a failed verification"

# The three ways to the gateway on a port, one a line: how, its environment, its URL; straight, through the plain
# proxy and inside the HTTPS proxy's tunnel.
ways() { # port
  printf '%s\n' "straight|SSL_CERT_FILE=$dir/ca.pem|https://127.0.0.1:$1" \
    "through a plain proxy|HTTPS_PROXY=http://127.0.0.1:$squid_port SSL_CERT_FILE=$dir/ca.pem|https://gw.test:$1" \
    "inside an HTTPS proxy's tunnel|HTTPS_PROXY=$tls_front SSL_CERT_FILE=$dir/ca.pem|https://gw.test:$1"
}
while IFS= read -r t; do
  case="an expired gateway certificate ${t%%|*}"
  rest=${t#*|}
  vorn_env "${rest%%|*}" agents get --agent-id a1 --server-url "${rest#*|}"
  [ "$code" -eq 1 ] || fail "exit $code, not 1"
  grep -q "^Error: error sending request: Get \"${rest#*|}/api/v1/agents/a1\": tls: failed to verify certificate: SSL certificate problem: certificate has expired$" "$dir/err" ||
    fail "the error does not name the cause"
done <<EOF
$(ways "$t_expired")
EOF

# Any other failed handshake names its cause in the same words whichever way it went: a gateway that speaks only
# TLS 1.0, whose signatures libssl no longer takes.
legacy_cause=""
while IFS= read -r t; do
  case="a TLS 1.0 gateway ${t%%|*}"
  rest=${t#*|}
  vorn_env "${rest%%|*}" agents get --agent-id a1 --server-url "${rest#*|}"
  [ "$code" -eq 1 ] || fail "exit $code, not 1"
  prefix="Error: error sending request: Get \"${rest#*|}/api/v1/agents/a1\": tls: "
  line=$(grep "^Error: " "$dir/err")
  cause=${line#"$prefix"}
  [ "$cause" != "$line" ] || { fail "not a TLS failure: $line"; continue; }
  case $cause in *"legacy sigalg disallowed or unsupported") ;; *) fail "the cause is not named: $cause" ;; esac
  grep -q "failed to verify" "$dir/err" && fail "said to be a failed verification"
  [ -z "$legacy_cause" ] && legacy_cause=$cause
  [ "$cause" = "$legacy_cause" ] || fail "\"$cause\" differs from \"$legacy_cause\" straight"
done <<EOF
$(ways "$t_legacy")
EOF

# ---- Walks over kept connections --------------------------------------------------------------------------------
# A walk of every page over an nginx that ends each connection after five requests, over HTTP/2 and HTTP/1.1, straight
# and through squid: every item comes, in order, exit 0, the pages ride on kept connections (five requests a
# connection at the gateway when straight), and a connection the server ends never takes the walk down with it.
# The pages are files named by the cursor that fetches them: 300 pages of 2 batches each.
walk_pages=300
mkdir -p walk/www/pages walk/nginx
awk -v pages="$walk_pages" 'BEGIN {
  for (p = 0; p < pages; p++) {
    file = "walk/www/pages/" (p == 0 ? "" : "b_" (2 * p)) ".json"
    printf "{\"object\":\"list\",\"data\":[{\"id\":\"b_%d\"},{\"id\":\"b_%d\"}],\"first_id\":\"b_%d\",\"last_id\":\"b_%d\",\"has_more\":%s}",
      2 * p + 1, 2 * p + 2, 2 * p + 1, 2 * p + 2, (p + 1 < pages ? "true" : "false") >file
    close(file)
  }
}'
w_http=$(free_port)
taken="$taken $w_http"
w_https=$(free_port)
taken="$taken $w_https"
w_up=$(free_port)
taken="$taken $w_up"
# The same nginx hands a batch's requests to a gateway whose batches move through states, for the waits below.
job_states="validating,in_progress,in_progress,in_progress,in_progress,in_progress,in_progress,in_progress,finalizing,completed"
python3 "$here/../e2e/tmux/job_gateway.py" "$dir/walk/job.port" "$dir/walk/job.log" "$job_states" &
job_pid=$!
more_pids="$more_pids $job_pid"
tries=0
until [ -s walk/job.port ]; do
  tries=$((tries + 1))
  [ "$tries" -gt 300 ] && { echo "FAIL: the job gateway did not start"; exit 1; }
  sleep 0.1
done
touch walk/job.log
cat >walk/nginx.conf <<EOF
daemon off;
worker_processes 1;
pid $dir/walk/nginx.pid;
error_log $dir/walk/error.log warn;
events { worker_connections 64; }
http {
  log_format walk '\$server_protocol \$connection \$request_uri';
  log_format bulk escape=none '\$server_protocol \$connection \$request_method \$status \$request_body';
  access_log $dir/walk/access.log walk;
  client_body_temp_path $dir/walk/nginx/body;
  proxy_temp_path $dir/walk/nginx/proxy;
  fastcgi_temp_path $dir/walk/nginx/fastcgi;
  uwsgi_temp_path $dir/walk/nginx/uwsgi;
  scgi_temp_path $dir/walk/nginx/scgi;
  default_type application/json;
  keepalive_requests 5;
  server {
    listen 127.0.0.1:$w_http;
    listen 127.0.0.1:$w_https ssl http2;
    ssl_certificate $dir/gateway.pem;
    ssl_certificate_key $dir/gateway.key;
    root $dir/walk/www;
    location = /api/v1/llm/batches { try_files /pages/\$arg_after.json =404; }
    location ^~ /api/v1/llm/batches/ { proxy_pass http://127.0.0.1:$(cat walk/job.port); }
    # Each call of a bulk run is logged with its body, read whole so that the log has it.
    location = /api/v1/llm/embeddings {
      client_body_in_single_buffer on;
      access_log $dir/walk/bulk.log bulk;
      proxy_pass http://127.0.0.1:$w_up;
    }
    # Every call under /later answers the gateway's pause, for the bulk runs that a signal ends.
    location ^~ /later/ {
      access_log $dir/walk/later.log walk;
      add_header Retry-After 30 always;
      return 429 '{"error":{"message":"later"}}';
    }
    location / { return 404; }
  }
  server {
    listen 127.0.0.1:$w_up;
    location / {
      return 200 '{"object":"list","data":[{"object":"embedding","index":0,"embedding":[0.5,-0.25]}],"model":"m","usage":{"prompt_tokens":4,"total_tokens":4}}';
    }
  }
}
EOF
start_nginx walk "the walk's nginx" "$w_http" "$w_https" "$w_up" || exit 1
touch walk/access.log
# Every id from b_1 to b_N in order, one a line.
seq 1 $((2 * walk_pages)) | sed 's/^/b_/' >walk/want
# The four ways to the walk's nginx, one a line: the protocol, how, the environment, the URL.
kept_ways() {
  printf '%s\n' "HTTP/2.0|straight over TLS|SSL_CERT_FILE=$dir/ca.pem|https://127.0.0.1:$w_https" \
    "HTTP/1.1|straight over plain http||http://127.0.0.1:$w_http" \
    "HTTP/2.0|through squid's tunnel|HTTPS_PROXY=http://127.0.0.1:$squid_port SSL_CERT_FILE=$dir/ca.pem|https://gw.test:$w_https" \
    "HTTP/1.1|through squid|HTTP_PROXY=http://127.0.0.1:$squid_port|http://gw.test:$w_http"
}
# Splits one line of kept_ways into proto, how, envs and url.
kept_way() {
  proto=${1%%|*}
  rest=${1#*|}
  how=${rest%%|*}
  rest=${rest#*|}
  envs=${rest%%|*}
  url=${rest#*|}
}
while IFS= read -r t; do
  kept_way "$t"
  case="a walk of $walk_pages pages, $proto $how, the server ending each connection after five requests"
  before=$(lines walk/access.log)
  vorn_env "$envs" llm batches list --all-pages -o json --server-url "$url"
  [ "$code" -eq 0 ] || { fail "exit $code"; continue; }
  printf '%s' "$out" | python3 -c 'import json, sys; [print(b["id"]) for b in json.load(sys.stdin)["data"]]' >walk/got ||
    { fail "not a JSON document"; continue; }
  cmp -s walk/want walk/got || fail "$(wc -l <walk/got) items, not every one in order"
  requests=$(tail -n +"$((before + 1))" walk/access.log)
  seen=$(printf '%s\n' "$requests" | grep -c "^$proto ")
  [ "$seen" -eq "$walk_pages" ] || fail "the gateway saw $seen $proto requests, not $walk_pages"
  case $how in
  straight*)
    conns=$(printf '%s\n' "$requests" | cut -d' ' -f2 | sort -u | wc -l)
    [ "$conns" -eq $((walk_pages / 5)) ] || fail "$conns connections, not one for every five pages"
    ;;
  esac
done <<EOF
$(kept_ways)
EOF

# A bulk run on the list walks each line's pages over the same connections: two walks under way at once, each line's
# record holding its whole document, every page asked for once.
printf '%s\n' '{}' '{"after":"b_500"}' >walk/lines.jsonl
seq 501 $((2 * walk_pages)) | sed 's/^/b_/' >walk/want_after
while IFS= read -r t; do
  kept_way "$t"
  case="a bulk run walking two lines' pages, $proto $how, the server ending each connection after five requests"
  before=$(lines walk/access.log)
  vorn_env "$envs" llm batches list --all-pages --bulk "$dir/walk/lines.jsonl" --bulk-in-flight 2 --server-url "$url"
  [ "$code" -eq 0 ] || { fail "exit $code: $(cat "$dir/err")"; continue; }
  for l in 1 2; do
    printf '%s\n' "$out" | python3 -c '
import json, sys
for r in map(json.loads, sys.stdin):
    if r["line"] == int(sys.argv[1]) and r["status"] == "ok":
        [print(b["id"]) for b in r["answer"]["data"]]' "$l" >walk/got
    [ "$l" -eq 1 ] && want=walk/want || want=walk/want_after
    cmp -s "$want" walk/got || fail "line $l: $(wc -l <walk/got) items, not every one in order"
  done
  seen=$(tail -n +"$((before + 1))" walk/access.log | grep -c "^$proto ")
  [ "$seen" -eq $((walk_pages + walk_pages - 250)) ] || fail "the gateway saw $seen $proto requests"
done <<EOF
$(kept_ways)
EOF

# ---- A wait over kept connections -------------------------------------------------------------------------------
# A wait polls a batch through its ten states over the same nginx, which ends each connection after five requests:
# the wait sees every state and ends at the last one, exit 0, having polled no more than the states take; straight,
# the polls rode on kept connections (two or three, never one a poll), and through squid squid carried them.
n=0
while IFS= read -r t; do
  n=$((n + 1))
  kept_way "$t"
  case="a wait of ten states, $proto $how, the server ending each connection after five requests"
  before=$(lines walk/access.log)
  squid_before=$(lines squid/access.log)
  vorn_env "$envs" llm batches get --batch-id "batch_$n" --wait --wait-interval 10ms -o json --server-url "$url"
  [ "$code" -eq 0 ] || { fail "exit $code"; continue; }
  case $out in *'"status": "completed"'*) ;; *) fail "not the last state: $out" ;; esac
  polls=$(grep -c "^GET /api/v1/llm/batches/batch_$n\$" walk/job.log)
  [ "$polls" -eq 10 ] || fail "$polls polls, not one for each of the ten states"
  requests=$(tail -n +"$((before + 1))" walk/access.log | grep " /api/v1/llm/batches/batch_$n\$")
  seen=$(printf '%s\n' "$requests" | grep -c "^$proto ")
  [ "$seen" -eq 10 ] || fail "nginx saw $seen $proto polls, not 10"
  case $how in
  straight*)
    conns=$(printf '%s\n' "$requests" | cut -d' ' -f2 | sort -u | wc -l)
    [ "$conns" -eq 2 ] || fail "$conns connections, not one for every five polls"
    ;;
  *)
    through_squid "$squid_before" "the polls"
    ;;
  esac
done <<EOF
$(kept_ways)
EOF

# Fails unless the gateway's log lines since BEFORE took each call named "WHAT N over kept connections" at most once,
# and between TOOK and TOOK + UNKNOWN of them in all (a call left unknown may have reached it once).
taken_once() { # before what took unknown
  tail -n +"$(($1 + 1))" walk/bulk.log | sed -n "s/.*\"input\": *\"$2 \([0-9]*\) over kept connections\".*/\1/p" |
    sort -n | uniq -c | awk -v what="$2" -v n="$3" -v unknown="$4" '
      $1 != 1 { twice = twice " " $2 }
      { seen++ }
      END {
        if (twice != "") print "the gateway took these more than once (" what "):" twice
        else if (seen < n || seen > n + unknown) print seen " reached the gateway (" what "), not " n " to " n + unknown
      }' >walk/taken.check
  [ -s walk/taken.check ] && fail "$(cat walk/taken.check)"
}

# ---- Bulk runs over kept connections ----------------------------------------------------------------------------
# Bulk runs of 200 lines, one and 8 calls at once, over the same nginx ending each connection after five requests,
# over HTTP/2 and HTTP/1.1, straight and through squid: exit 0, every line's record ok exactly once, and the gateway's
# log holds each line's call exactly once. A call the server turned away unprocessed (a GOAWAY below its stream, a
# connection ended before the request went) never reaches the log, so a line the log shows twice was sent again
# after the gateway took it: a fault. Through squid's tunnel over HTTP/2, squid ends its side at once when nginx ends
# a connection, and a stream libcurl wrote just before that meets a reset connection (a send failure): nothing tells
# whether the server read it, so the line is unknown and not sent again. There alone a few lines may end so; the
# gateway may have taken each of those once (that is what unknown means), never twice. A vorn without bulk runs reports the part as skipped.
bulk_lines=200
seq 1 "$bulk_lines" | awk '{ printf "{\"input\":\"bulk line %d over kept connections\"}\n", $1 }' >walk/bulk.jsonl
touch walk/bulk.log
if ! "$vorn" llm embeddings embed --help 2>/dev/null | grep -q -- '^ *--bulk '; then
  echo "skipped: bulk runs over kept connections (this vorn has no --bulk)"
else
  while IFS= read -r t; do
    kept_way "${t#*|}"
    flight=${t%%|*}
    case="a bulk run of $bulk_lines lines, $flight at once, $proto $how, the server ending each connection after five requests"
    may_reset=0
    [ "$proto $how" = "HTTP/2.0 through squid's tunnel" ] && [ "$flight" -gt 1 ] && may_reset=$flight
    before=$(lines walk/bulk.log)
    squid_before=$(lines squid/access.log)
    vorn_env "$envs" llm embeddings embed --model m --bulk "$dir/walk/bulk.jsonl" --bulk-in-flight "$flight" \
      --server-url "$url"
    # Each line's records: one ok among them, and no line failed or unknown but those a reset connection ended.
    printf '%s\n' "$out" | python3 -c '
import json, sys
n, may_reset = int(sys.argv[1]), int(sys.argv[2])
ok = {}
reset = []
bad = []
for text in sys.stdin:
    if not text.strip():
        continue
    r = json.loads(text)
    if r["status"] == "ok":
        ok[r["line"]] = ok.get(r["line"], 0) + 1
    elif r["status"] == "unknown" and (r.get("error") or {}).get("type") == "connection_error" and may_reset:
        reset.append(r["line"])
    elif r["status"] != "sent":
        bad.append("line %d %s %s" % (r["line"], r["status"], json.dumps(r.get("error"))))
twice = sorted(k for k, v in ok.items() if v > 1)
missing = [k for k in range(1, n + 1) if k not in ok and k not in reset]
if bad or twice or missing or len(reset) > may_reset or len(ok) + len(reset) != n:
    print("records: %s; ok twice: %s; no ok: %s; reset: %s" % (bad[:5], twice[:5], missing[:5], reset[:10]))
    sys.exit(1)
print(" ".join(map(str, reset)))
' "$bulk_lines" "$may_reset" >walk/bulk.check 2>&1 || { fail "$(cat walk/bulk.check)"; continue; }
    reset=$(cat walk/bulk.check)
    took=$((bulk_lines - $(printf '%s' "$reset" | wc -w)))
    if [ -z "$reset" ]; then
      [ "$code" -eq 0 ] || fail "exit $code"
      grep -q "^bulk: $bulk_lines lines in .*: $bulk_lines ok" "$dir/err" || fail "no summary of $bulk_lines ok lines"
    else
      [ "$code" -eq 1 ] || fail "exit $code with unknown lines"
      echo "note ($case): lines a reset connection ended, unknown: $reset"
    fi
    calls=$(tail -n +"$((before + 1))" walk/bulk.log)
    seen=$(printf '%s\n' "$calls" | grep -c "^$proto [0-9]* POST 200 ")
    [ "$seen" -ge "$took" ] && [ "$seen" -le "$bulk_lines" ] ||
      fail "the gateway logged $seen $proto calls answered 200, not $took to $bulk_lines"
    taken_once "$before" "bulk line" "$took" "$(printf '%s' "$reset" | wc -w)"
    case $how in
    straight*)
      # Kept connections: five calls on each but the last ones the run ended.
      conns=$(printf '%s\n' "$calls" | cut -d' ' -f2 | sort -u | wc -l)
      [ "$conns" -ge $((bulk_lines / 5)) ] || fail "$conns connections for $bulk_lines calls of five a connection"
      [ "$conns" -lt "$bulk_lines" ] || fail "a connection for every call: none was kept"
      ;;
    *)
      through_squid "$squid_before" "the bulk run"
      ;;
    esac
  done <<EOF
$(kept_ways | sed 's/^/1|/')
$(kept_ways | sed 's/^/8|/')
EOF
fi

# ---- The tool server over kept connections ------------------------------------------------------------------------
# vorn mcp, 40 calls of a write 8 at a time and beside them a wait for a batch's ten states, over HTTP/2 and HTTP/1.1,
# straight and through squid, the server ending each connection after five requests: every call answered once, in its
# own words, and the gateway's log holds each call's body exactly once; the wait tells the states before the last as
# progress, in order, ends at the last and polls once a state. Through squid's tunnel over HTTP/2 a call whose stream
# met the connection squid reset is an error result (connection_error), which the gateway may have taken once.
if ! "$vorn" mcp --help >/dev/null 2>&1; then
  echo "skipped: the tool server over kept connections (this vorn has no mcp)"
else
  n=0
  while IFS= read -r t; do
    n=$((n + 1))
    kept_way "$t"
    case="the tool server's 40 calls 8 at a time and a wait, $proto $how, the server ending each connection after five requests"
    may_reset=0
    [ "$proto $how" = "HTTP/2.0 through squid's tunnel" ] && may_reset=8
    before=$(lines walk/bulk.log)
    # shellcheck disable=SC2086 # the assignments are words of their own
    env -i PATH="$PATH" HOME="$dir" VORN_BEARER_AUTH=t0ken $envs timeout 60 python3 -c '
import json, subprocess, sys
vorn, url, n, may_reset, batch = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), sys.argv[5]
p = subprocess.Popen([vorn, "mcp", "--allow-writes", "--tools", "llm_embeddings_embed", "--tools", "llm_batches_get",
                      "--in-flight", "8",
                      "--server-url", url], stdin=subprocess.PIPE, stdout=subprocess.PIPE)
def send(m):
    p.stdin.write((json.dumps(m) + "\n").encode())
    p.stdin.flush()
send({"jsonrpc": "2.0", "id": 0, "method": "initialize", "params": {"protocolVersion": "2025-11-25",
      "capabilities": {}, "clientInfo": {"name": "network.sh", "version": "1"}}})
send({"jsonrpc": "2.0", "method": "notifications/initialized"})
for i in range(1, n + 1):
    send({"jsonrpc": "2.0", "id": i, "method": "tools/call", "params": {"name": "llm_embeddings_embed",
          "arguments": {"model": "m", "input": "mcp call %d over kept connections" % i}}})
send({"jsonrpc": "2.0", "id": n + 1, "method": "tools/call", "params": {"name": "llm_batches_get",
      "_meta": {"progressToken": "w"}, "arguments": {"batch-id": batch, "wait": True, "wait-interval": "10ms"}}})
answered, reset, bad, progress = {}, [], [], []
while len(answered) < n + 2:
    text = p.stdout.readline()
    if not text:
        break
    m = json.loads(text)
    if m.get("method") == "notifications/progress" and m["params"].get("progressToken") == "w":
        progress.append(m["params"])
        continue
    if "id" not in m:
        continue
    if m["id"] in answered:
        bad.append("%s answered twice" % m["id"])
    answered[m["id"]] = m
    r = m.get("result") or {}
    if m["id"] == 0:
        continue
    if m["id"] == n + 1:
        if r.get("isError") or "completed" not in json.dumps(r):
            bad.append("the wait: %s" % json.dumps(m)[:300])
        continue
    if r.get("isError"):
        e = r.get("structuredContent") or {}
        if e.get("error_type") == "connection_error" and may_reset:
            reset.append(m["id"])
        else:
            bad.append("call %s: %s" % (m["id"], r.get("content")))
    elif "embedding" not in json.dumps(r):
        bad.append("call %s: not the answer: %s" % (m["id"], json.dumps(m)[:200]))
p.stdin.close()
code = p.wait(timeout=5)
missing = [i for i in range(1, n + 2) if i not in answered]
counts = [q["progress"] for q in progress]
if counts != sorted(set(counts)) or not progress or any("completed" in q.get("message", "") for q in progress):
    bad.append("the progress of the wait: %s" % progress)
if bad or missing or code != 0 or len(reset) > may_reset:
    print("exit %d; %s; unanswered: %s; reset: %s" % (code, bad[:5], missing[:5], reset))
    sys.exit(1)
print(" ".join(map(str, reset)))
' "$vorn" "$url" 40 "$may_reset" "mcp_batch_$n" >walk/mcp.check 2>"$dir/err" || { fail "$(cat walk/mcp.check "$dir/err")"; continue; }
    reset=$(cat walk/mcp.check)
    [ -n "$reset" ] && echo "note ($case): calls a reset connection ended: $reset"
    took=$((40 - $(printf '%s' "$reset" | wc -w)))
    taken_once "$before" "mcp call" "$took" "$(printf '%s' "$reset" | wc -w)"
    polls=$(grep -c "^GET /api/v1/llm/batches/mcp_batch_$n\$" walk/job.log)
    [ "$polls" -eq 10 ] || fail "the wait polled $polls times, not once for each of the ten states"
  done <<EOF
$(kept_ways)
EOF
fi

# ---- Bulk runs that meet a pause, an untrusted certificate and a closed port --------------------------------------
# Over HTTP/2 and HTTP/1.1: one SIGTERM while the lines under way wait out the gateway's pause ends each with one
# record (failed, 429, "retry":true) and the run by the signal, nothing sent again; a certificate nobody trusts ends
# its line in the single call's words and starts no new one, nothing reaching the gateway; 40 lines to a port nothing
# listens on end within 20 s, the run stopped after 16 calls in a row reached no gateway.
seq 1 8 | awk '{ printf "{\"input\":\"paused line %d\"}\n", $1 }' >walk/paused.jsonl
seq 1 40 | awk '{ printf "{\"input\":\"unreached line %d\"}\n", $1 }' >walk/unreached.jsonl
touch walk/later.log
closed=$(free_port)
taken="$taken $closed"
# Runs vorn with the environment assignments in $1 and the arguments after it, killed after 30 s, its standard
# output in the file out (at most 10 MB: a run that writes records without end is cut off there); sets $code, and
# $err in the file err.
bulk_env() { # env args...
  envs=$1
  shift
  # shellcheck disable=SC2086 # the assignments are words of their own
  { env -i PATH="$PATH" HOME="$dir" VORN_BEARER_AUTH=t0ken $envs timeout -s KILL 30 "$vorn" "$@" </dev/null \
    2>"$dir/err"; echo $? >"$dir/code"; } | head -c 10000000 >"$dir/out"
  code=$(cat "$dir/code")
}

# Waits up to 30 s for an HTTP/2 server of the case's own to write its port to FILE; fails the case if it does not.
h2_started() {
  local tries=0
  until [ -s "$1" ]; do
    tries=$((tries + 1))
    [ "$tries" -gt 300 ] && { fail "the HTTP/2 server did not start"; return 1; }
    sleep 0.1
  done
}

# Records of a run's standard output: "STATUS HTTP RETRY" of each line but its "sent" ones, one a line.
ends() { python3 -c '
import json, sys
for text in open(sys.argv[1]):
    try:
        r = json.loads(text)
    except ValueError:
        continue
    if r["status"] != "sent":
        print(r["status"], r.get("http", "-"), r.get("retry", "-"))
' "$dir/out" | sort | uniq -c | sed 's/^ *//'; }
if "$vorn" llm embeddings embed --help 2>/dev/null | grep -q -- '^ *--bulk '; then
  for t in "HTTP/2.0|SSL_CERT_FILE=$dir/ca.pem|https://127.0.0.1:$w_https" "HTTP/1.1||http://127.0.0.1:$w_http"; do
    proto=${t%%|*}
    rest=${t#*|}
    envs=${rest%%|*}
    url=${rest#*|}
    case="one SIGTERM while 4 lines wait out a pause, $proto"
    before=$(lines walk/later.log)
    # A run that does not end is killed after 20 s, and fails; timeout hands vorn the signal and ends as it ended. In
    # the foreground, timeout hands the signal on once: in a group of its own it would send it to the group too, and a
    # second signal ends a run at once.
    # shellcheck disable=SC2086 # the assignments are words of their own
    timeout --foreground -s KILL 20 env -i PATH="$PATH" HOME="$dir" VORN_BEARER_AUTH=t0ken $envs "$vorn" llm embeddings embed \
      --model m --bulk "$dir/walk/paused.jsonl" --bulk-in-flight 4 --server-url "$url/later" </dev/null \
      >"$dir/out" 2>"$dir/err" &
    pid=$!
    # The signal comes once the four 429s were answered, so that every line waits out its pause, however slow the
    # machine is to start the run.
    for _ in $(seq 100); do
      [ "$(lines walk/later.log)" -ge "$((before + 4))" ] && break
      sleep 0.1
    done
    sleep 0.2
    kill -TERM "$pid"
    { wait "$pid"; } 2>/dev/null
    code=$?
    [ "$code" -eq 143 ] || fail "exit $code, not 143"
    [ "$(ends)" = "4 failed 429 True" ] || fail "the lines ended: $(ends | tr '\n' ';')"
    grep -q "^bulk: 8 lines in .*: 0 ok, 4 failed (lines 1, 2, 3, 4), 4 not sent; stopped by SIGTERM$" "$dir/err" ||
      fail "no summary of the stop"
    [ "$(tail -n +"$((before + 1))" walk/later.log | grep -c "^$proto ")" -eq 4 ] || fail "not 4 $proto calls"
  done

  case="a certificate nobody trusts, over HTTP/2"
  before=$(lines walk/bulk.log)
  bulk_env "" llm embeddings embed --model m --bulk "$dir/walk/paused.jsonl" --bulk-in-flight 1 \
    --server-url "https://127.0.0.1:$w_https"
  [ "$code" -eq 1 ] || fail "exit $code, not 1"
  [ "$(ends)" = "1 failed - True" ] || fail "the lines ended: $(ends | tr '\n' ';')"
  grep -q '"message":"error sending request: Post \\"https://127.0.0.1:'"$w_https"'/api/v1/llm/embeddings\\": tls: failed to verify certificate: ' "$dir/out" ||
    fail "not the single call's words: $(cat "$dir/out")"
  grep -q "^bulk: 8 lines in .*: 0 ok, 1 failed (line 1), 7 not sent; a certificate was refused: " "$dir/err" ||
    fail "no summary of the refusal"
  [ "$(lines walk/bulk.log)" -eq "$before" ] || fail "a call reached the gateway"

  for scheme in http https; do
    case="40 lines to a port nothing listens on, $scheme"
    started_at=$(date +%s)
    bulk_env "SSL_CERT_FILE=$dir/ca.pem" llm embeddings embed --model m --bulk "$dir/walk/unreached.jsonl" \
      --server-url "$scheme://127.0.0.1:$closed"
    took=$(($(date +%s) - started_at))
    [ "$code" -eq 1 ] || fail "exit $code, not 1"
    [ "$took" -le 20 ] || fail "took $took s"
    [ "$(ends)" = "8 unknown - True" ] || fail "the lines ended: $(ends | tr '\n' ';')"
    grep -q "^bulk: 40 lines in .*: 0 ok, 8 unknown (lines 1, 2, 3, 4, 5, 6, 7, 8), 32 not sent; the gateway could not be reached (16 calls in a row failed before a request was written): " "$dir/err" ||
      fail "no summary of the stop"
  done
fi

# ---- Streams refused unprocessed -------------------------------------------------------------------------------
# An HTTP/2 gateway of its own (h2refuse.py) turns away the first request of a run without processing it, with
# RST_STREAM(REFUSED_STREAM) or with a GOAWAY below its stream, and answers the next: the request goes again on a new
# connection, its head and body as they were, whether the body lies in memory or in a file on disk. A body read from
# a pipe as it was sent cannot go again, and the command says so in the words of a redirect that would repeat it.
h2refuse="$here/h2refuse.py"
mkdir h2
awk 'BEGIN { for (i = 0; i < 3000; i++) printf "line %d of a regular file sent twice\n", i; print "end of regular.bin" }' \
  >regular.bin
h2run=0
# Runs vorn ARGS against a fresh h2refuse.py that refuses with MODE (MODE/COUNT: the first COUNT requests, else the
# first one; MODE/K+COUNT: COUNT after K answered) and serves CONNECTIONS connections, answering ANSWER; standard
# input is INPUT through a pipe. The server is reached as h2host (127.0.0.1 unless set), with the environment
# assignments in h2env beside the roots, and answers with the status h2status. Sets $code, $out, $log (the server's
# folder) and $url.
h2host=127.0.0.1
h2env=""
h2status=200
refused_once() { # case mode connections answer input args...
  case=$1
  h2run=$((h2run + 1))
  log="$dir/h2/$h2run"
  mkdir "$log"
  refusals=${2#*/}
  [ "$refusals" = "$2" ] && refusals=1
  python3 "$h2refuse" "$dir/gateway.pem" "$dir/gateway.key" "$log/port" "$log" "${2%%/*}" "$3" "$4" "$refusals" \
    "$h2status" &
  h2pid=$!
  more_pids="$more_pids $h2pid"
  input=$5
  shift 5
  h2_started "$log/port" || return
  url="https://$h2host:$(cat "$log/port")"
  # shellcheck disable=SC2086 # the assignments are words of their own
  out=$(printf '%s' "$input" | env -i PATH="$PATH" HOME="$dir" VORN_BEARER_AUTH=t0ken SSL_CERT_FILE="$dir/ca.pem" \
    $h2env timeout 60 "$vorn" "$@" --server-url "$url" 2>"$dir/err")
  code=$?
  wait "$h2pid"
}
# The request went twice, the second time on a new connection with the same header block and body.
sent_again() {
  [ -f "$log/1-1.body" ] && [ -f "$log/2-1.body" ] || { fail "not sent twice: $(ls "$log")"; return; }
  cmp -s "$log/1-1.headers" "$log/2-1.headers" || fail "the second request's head differs from the first's"
  cmp -s "$log/1-1.body" "$log/2-1.body" || fail "the second request's body differs from the first's"
}
agent='{"id":"a1","name":"renamed"}'
file='{"id":"file-1","object":"file","bytes":1,"created_at":1,"filename":"regular.bin","purpose":"batch"}'
for mode in refuse goaway; do
  refused_once "a read, $mode" "$mode" 2 "$agent" "" agents get --agent-id a1 -o json
  [ "$code" -eq 0 ] || fail "exit $code"
  case $out in *'"renamed"'*) ;; *) fail "not the answer: $out" ;; esac
  sent_again

  refused_once "an update from memory, $mode" "$mode" 2 "$agent" "" agents update -a x --name renamed -o json
  [ "$code" -eq 0 ] || fail "exit $code"
  case $out in *'"renamed"'*) ;; *) fail "not the answer: $out" ;; esac
  sent_again
  grep -q '"name":"renamed"' "$log/2-1.body" || fail "the body sent again: $(cat "$log/2-1.body")"

  refused_once "an upload of a regular file, $mode" "$mode" 2 "$file" "" llm files upload --purpose batch \
    -f "$dir/regular.bin" --jq .id
  [ "$code" -eq 0 ] || fail "exit $code"
  [ "$out" = '"file-1"' ] || fail "not the answer: $out"
  sent_again
  grep -a -q "^end of regular.bin" "$log/2-1.body" || fail "the file is not in the body sent again"
  [ "$(wc -c <"$log/2-1.body")" -gt "$(wc -c <regular.bin)" ] || fail "the body sent again is short"

  # After a refused stream curl connects anew before it finds that the body cannot go again, so the server takes
  # that connection too; after a GOAWAY the body is found unable to go again before any new connection.
  if [ "$mode" = refuse ]; then piped=2; else piped=1; fi
  refused_once "a body read from a pipe, $mode" "$mode" "$piped" "" '{"a":1}' sandbox upload-file --session-id S \
    --file-path inputs/config.json --body-param file:/dev/stdin
  [ "$code" -eq 1 ] || fail "exit $code, not 1"
  want="Error: error sending request: Put \"$url/api/v1/sandbox/sessions/S/workspace/files/inputs/config.json\": cannot send the request body again for the stream the server refused unprocessed: it was read from /dev/stdin as it was sent"
  [ "$(grep "^Error: " "$dir/err")" = "$want" ] || fail "not the refusal"

  refused_once "an upload from a pipe, $mode" "$mode" "$piped" "" '{"a":1}' llm files upload --purpose batch -f /dev/stdin
  [ "$code" -eq 1 ] || fail "exit $code, not 1"
  grep -q ": cannot send the request body again for the stream the server refused unprocessed: a part of it was read from a pipe as it was sent$" "$dir/err" ||
    fail "not the refusal"
done

# A GOAWAY whose last stream is the request's own leaves open whether the server processed it; a refusal of that
# stream beside it, after it or before, says it did not: the create goes again on a new connection, answered there
# once. A reset of another code beside that GOAWAY leaves it open, and the create goes no more.
h2status=201
created='{"id":"a1","name":"single"}'
for mode in goaway-refuse refuse-goaway goaway-error; do
  refused_once "a create reset beside a GOAWAY of its own stream, $mode" "$mode" 2 "$created" "" agents create \
    --body '{"name":"single","model":"m"}' -o json
  if [ "$mode" = goaway-error ]; then
    [ "$code" -eq 1 ] || fail "exit $code, not 1"
    [ "$(ls "$log" | grep -c '\.body$')" -eq 1 ] || fail "sent $(ls "$log" | grep -c '\.body$') times, not once"
    continue
  fi
  [ "$code" -eq 0 ] || fail "exit $code"
  case $out in *'"single"'*) ;; *) fail "not the answer: $out" ;; esac
  sent_again
  [ "$(ls "$log" | grep -c '\.body$')" -eq 2 ] || fail "sent $(ls "$log" | grep -c '\.body$') times, not twice"
done
h2status=200
# So does a tool server's call of a write.
case="a tool server's call refused beside a GOAWAY of its own stream"
h2run=$((h2run + 1))
log="$dir/h2/$h2run"
mkdir "$log"
embedding='{"object":"list","data":[{"object":"embedding","index":0,"embedding":[0.5]}],"model":"m","usage":{"prompt_tokens":1,"total_tokens":1}}'
python3 "$h2refuse" "$dir/gateway.pem" "$dir/gateway.key" "$log/port" "$log" goaway-refuse 2 "$embedding" &
h2pid=$!
more_pids="$more_pids $h2pid"
if h2_started "$log/port"; then
  env -i PATH="$PATH" HOME="$dir" VORN_BEARER_AUTH=t0ken SSL_CERT_FILE="$dir/ca.pem" timeout 60 python3 -c '
import json, subprocess, sys
p = subprocess.Popen([sys.argv[1], "mcp", "--allow-writes", "--tools", "llm_embeddings_embed", "--server-url",
                      sys.argv[2]], stdin=subprocess.PIPE, stdout=subprocess.PIPE)
for m in ({"jsonrpc": "2.0", "id": 0, "method": "initialize", "params": {"protocolVersion": "2025-11-25",
           "capabilities": {}, "clientInfo": {"name": "network.sh", "version": "1"}}},
          {"jsonrpc": "2.0", "method": "notifications/initialized"},
          {"jsonrpc": "2.0", "id": 1, "method": "tools/call", "params": {"name": "llm_embeddings_embed",
           "arguments": {"model": "m", "input": "one call"}}}):
    p.stdin.write((json.dumps(m) + "\n").encode())
p.stdin.flush()
answer = None
while answer is None:
    text = p.stdout.readline()
    if not text:
        break
    m = json.loads(text)
    if m.get("id") == 1:
        answer = m
p.stdin.close()
code = p.wait(timeout=10)
r = (answer or {}).get("result") or {}
if code != 0 or r.get("isError") or "embedding" not in json.dumps(r):
    print("exit %d; %s" % (code, json.dumps(answer)[:300]))
    sys.exit(1)
' "$vorn" "https://127.0.0.1:$(cat "$log/port")" >"$dir/out" 2>"$dir/err" || fail "$(cat "$dir/out")"
  wait "$h2pid"
  sent_again
fi

# A request goes once and five times again in all, whoever sends it again: libcurl after a refused stream, the
# transport after a GOAWAY below it. The sixth refusal ends it in this program's words; a request refused five times
# is answered on its sixth send; the debug log shows each send again inside the request's one block.
sends() { ls "$log" | grep -c '\.headers$'; }
for t in "alternate/all|7|refused by turns with a GOAWAY and a refused stream" \
  "refuse/all|6|every stream refused" \
  "goaway-refuse/all|6|every stream refused beside a GOAWAY of its own"; do
  refused_once "${t##*|}" "${t%%|*}" "$(echo "$t" | cut -d'|' -f2)" "$agent" "" agents get --agent-id a1
  [ "$code" -eq 1 ] || fail "exit $code, not 1"
  [ "$(sends)" -eq 6 ] || fail "sent $(sends) times, not 6"
  want="Error: error sending request: Get \"$url/api/v1/agents/a1\": the server refused the request unprocessed six times"
  [ "$(grep "^Error: " "$dir/err")" = "$want" ] || fail "not the refusal in this program's words"
  grep -q -i -e "framing layer" -e "connection died" -e "tried 5 times" "$dir/err" && fail "libcurl's words"
done
for mode in alternate refuse refuse-goaway; do
  refused_once "refused five times, $mode, answered on the sixth send" "$mode/5" 6 "$agent" "" agents get --agent-id a1 \
    -o json --debug
  [ "$code" -eq 0 ] || fail "exit $code"
  case $out in *'"renamed"'*) ;; *) fail "not the answer: $out" ;; esac
  [ "$(sends)" -eq 6 ] || fail "sent $(sends) times, not 6"
  [ "$(grep -c "^\[DEBUG\] Request: GET " "$dir/err")" -eq 1 ] || fail "not one request block"
  [ "$(grep -c "^\[DEBUG\] sent again: the server " "$dir/err")" -eq 5 ] || fail "not five lines of a send again"
  block=$(sed -n '/^\[DEBUG\] Request: GET /,/^\[DEBUG\] Response: /p' "$dir/err")
  [ "$(printf '%s\n' "$block" | grep -c "^\[DEBUG\] sent again: ")" -eq 5 ] || fail "the sends again are not in the block"
done

# Inside an HTTPS proxy's tunnel the TLS connection to the gateway is the one that agreed on HTTP/2: an update refused
# unprocessed goes again there as it does straight.
h2host=gw.test
h2env="HTTPS_PROXY=$tls_front"
refused_once "an update from memory refused inside an HTTPS proxy's tunnel" refuse 2 "$agent" "" agents update -a x \
  --name renamed -o json
[ "$code" -eq 0 ] || fail "exit $code"
case $out in *'"renamed"'*) ;; *) fail "not the answer: $out" ;; esac
sent_again
h2host=127.0.0.1
h2env=""

# A bulk run, one line at a time, on the connection line 1's answer left open: line 2's stream refused goes again on a
# new connection, while line 2's connection reset once the server read it sends it no more (libcurl opens one more
# connection to send it again on, which is given nothing). The server's folder holds each request it received.
printf '{"input":"one"}\n{"input":"two"}\n{"input":"three"}\n' >h2bulk.jsonl
received_by_h2() { grep -l -F -- "$1" "$log"/*.body 2>/dev/null | wc -l | tr -d ' '; }
record_of() { printf '%s\n' "$out" | grep "^{\"line\":$1," | tail -n 1; }
for mode in refuse goaway-refuse refuse-goaway; do
  refused_once "a bulk line refused unprocessed on a kept connection, $mode" "$mode/1+1" 2 "$embedding" "" \
    llm embeddings embed --model m --bulk "$dir/h2bulk.jsonl" --bulk-in-flight 1
  [ "$code" -eq 0 ] || fail "exit $code"
  [ "$(received_by_h2 '"two"')" -eq 2 ] || fail "line 2 reached the server $(received_by_h2 '"two"') times, not twice"
  case $(record_of 2) in '{"line":2,"key":"'*'","status":"ok","http":200,"attempts":2,'*) ;; *) fail "line 2's record: $(record_of 2)" ;; esac
done
refused_once "a bulk line's kept connection reset after the request was read" reset/1+1 3 "$embedding" "" \
  llm embeddings embed --model m --bulk "$dir/h2bulk.jsonl" --bulk-in-flight 1
[ "$code" -eq 1 ] || fail "exit $code, not 1"
for n in one two three; do
  [ "$(received_by_h2 "\"$n\"")" -eq 1 ] || fail "line \"$n\" reached the server $(received_by_h2 "\"$n\"") times, not once"
done
case $(record_of 2) in
'{"line":2,"key":"'*'","status":"unknown","attempts":1,"ms":'*',"retry":false,"error":{"message":"error sending request: Post \"'"$url"'/api/v1/llm/embeddings\": read tcp 127.0.0.1:'*': read: connection reset by peer"'*) ;;
*) fail "line 2's record: $(record_of 2)" ;;
esac

# ---- Streams over connections that serve five each --------------------------------------------------------------
# An HTTP/2 gateway of its own (h2ends.py) answers five streams on each connection, 20 ms after each came, and
# refuses every later one unprocessed, then goes away. A bulk run of 300 lines, 64 at once, loses none to the
# refusals: every line's record is ok and the gateway answered each line once, however often it refused one while it
# answered others, and when its refusals come only with its GOAWAY, on a connection with nothing else open. A gateway
# that refuses every stream still ends every line, each sent six times, in the same words as one call refused six
# times.
h2ends="$here/h2ends.py"
ends_run=0
# Runs a bulk run of LINES lines, 64 at once, against a fresh h2ends.py serving SERVED streams a connection (its
# refusals held for its GOAWAY with LATE "late"); sets $code, $out, $url and $ends_log (the lines the gateway
# received, "served BODY" or "refused BODY").
ends_bulk() { # case served lines [late]
  case=$1
  ends_run=$((ends_run + 1))
  ends_log="$dir/h2/ends-$ends_run.log"
  : >"$ends_log"
  seq 1 "$3" | awk '{ printf "{\"input\":\"line %d of the run\"}\n", $1 }' >"$dir/h2/ends.jsonl"
  rm -f "$dir/h2/ends.port"
  python3 "$h2ends" "$dir/gateway.pem" "$dir/gateway.key" "$dir/h2/ends.port" "$ends_log" "$2" "$embedding" 20 \
    ${4:-} &
  ends_pid=$!
  more_pids="$more_pids $ends_pid"
  h2_started "$dir/h2/ends.port" || return
  url="https://127.0.0.1:$(cat "$dir/h2/ends.port")"
  out=$(env -i PATH="$PATH" HOME="$dir" VORN_BEARER_AUTH=t0ken SSL_CERT_FILE="$dir/ca.pem" timeout 120 "$vorn" \
    llm embeddings embed --model m --bulk "$dir/h2/ends.jsonl" --bulk-in-flight 64 --server-url "$url" \
    </dev/null 2>"$dir/err")
  code=$?
  kill "$ends_pid" 2>/dev/null
  wait "$ends_pid" 2>/dev/null
}
# The most times the gateway received one line, and how many lines it answered and how many of them twice.
most_received() {
  grep -o '"line [0-9]* of the run"' "$ends_log" | sort | uniq -c | sort -rn | awk 'NR == 1 { print $1 + 0 }'
}
served_lines() { grep '^served ' "$ends_log" | sort -u | wc -l | tr -d ' '; }
served_twice() { grep '^served ' "$ends_log" | sort | uniq -d | wc -l | tr -d ' '; }
# The records neither ok nor sent, without their line, key and time, each kind once with its count.
not_ok() {
  printf '%s\n' "$out" | grep -v -e '"status":"ok"' -e '"status":"sent"' |
    sed -e 's/"line":[0-9]*,"key":"[0-9a-f]*",//' -e 's/"ms":[0-9]*,//' | sort | uniq -c | sed 's/^ *//'
}

for late in "" late late; do
  ends_bulk "300 lines, 64 at once, over connections that serve five streams each${late:+, refused late}" 5 300 $late
  ok=$(printf '%s\n' "$out" | grep -c '"status":"ok"')
  [ "$ok" -eq 300 ] || fail "$ok records ok: $(not_ok | head -n 3)"
  [ "$code" -eq 0 ] || fail "exit $code"
  grep -q "^bulk: 300 lines in .*: 300 ok" "$dir/err" || fail "no summary of 300 ok lines"
  [ "$(served_lines)" -eq 300 ] || fail "the gateway answered $(served_lines) lines, not 300"
  [ "$(served_twice)" -eq 0 ] || fail "the gateway answered $(served_twice) lines twice"
done

ends_bulk "100 lines, 64 at once, every stream refused" 0 100
[ "$code" -eq 1 ] || fail "exit $code, not 1"
refusal="error sending request: Post \\\"$url/api/v1/llm/embeddings\\\":"
refusal="$refusal the server refused the request unprocessed six times"
want="100 {\"status\":\"unknown\",\"attempts\":6,\"retry\":true,\"error\":{\"message\":\"$refusal\",\"reason\":"
want="$want\"CLI_CONNECTION\",\"type\":\"connection_error\"}}"
[ "$(not_ok)" = "$want" ] || fail "not every line refused six times: $(not_ok | head -c 600)"
[ "$(grep -c '^refused ' "$ends_log")" -eq 600 ] || fail "$(grep -c '^refused ' "$ends_log") sends, not 6 of each line"
[ "$(most_received)" -eq 6 ] || fail "a line reached the gateway $(most_received) times, not 6"
[ "$(served_lines)" -eq 0 ] || fail "the gateway answered a line"

if [ "$fails" -ne 0 ]; then
  logs
  echo "$fails failed"
  exit 1
fi
echo "ok"
