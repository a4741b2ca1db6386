# Sourced by the benchmarks: a private nginx on a free 127.0.0.1 port serving $work/www, its
# files in $work/nginx; sets $port and $nginx_pid (stop it in the caller's cleanup), and returns
# once the server answers.
# NGINX_SERVER_EXTRA adds directives to the server block (a limit_rate or a location, say),
# NGINX_HTTP_EXTRA to the http block (sendfile on), NGINX_WORKERS sets worker_processes (1).
start_loopback_nginx() {
  mkdir -p "$work/www" "$work/nginx"
  chmod -R o+rX "$work"
  port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
  local user_line=""
  [ "$(id -u)" -eq 0 ] && user_line="user root;"
  cat >"$work/nginx/nginx.conf" <<CONF
$user_line
worker_processes ${NGINX_WORKERS:-1};
pid $work/nginx/nginx.pid;
error_log $work/nginx/error.log;
events { worker_connections 1024; }
http {
  access_log off;
  client_body_temp_path $work/nginx; proxy_temp_path $work/nginx; fastcgi_temp_path $work/nginx;
  uwsgi_temp_path $work/nginx; scgi_temp_path $work/nginx;
  ${NGINX_HTTP_EXTRA:-}
  server { listen 127.0.0.1:$port; root $work/www; ${NGINX_SERVER_EXTRA:-} }
}
CONF
  nginx -p "$work/nginx" -e "$work/nginx/error.log" -c "$work/nginx/nginx.conf" -g 'daemon off;' &
  nginx_pid=$!
  for _ in $(seq 50); do
    curl -s -o /dev/null "http://127.0.0.1:$port/" && return 0
    sleep 0.1
  done
}
