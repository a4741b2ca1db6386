# Sourced by the benchmarks: a private nginx on a free 127.0.0.1 port serving $work/www, its
# files in $work/nginx; sets $port and $nginx_pid (stop it in the caller's cleanup).
# NGINX_SERVER_EXTRA adds directives to the server block (a limit_rate, say).
start_loopback_nginx() {
  mkdir -p "$work/www" "$work/nginx"
  chmod -R o+rX "$work"
  port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
  cat >"$work/nginx/nginx.conf" <<CONF
worker_processes 1;
pid $work/nginx/nginx.pid;
error_log $work/nginx/error.log;
events { worker_connections 256; }
http {
  access_log off;
  client_body_temp_path $work/nginx; proxy_temp_path $work/nginx; fastcgi_temp_path $work/nginx;
  uwsgi_temp_path $work/nginx; scgi_temp_path $work/nginx;
  server { listen 127.0.0.1:$port; root $work/www; ${NGINX_SERVER_EXTRA:-} }
}
CONF
  nginx -c "$work/nginx/nginx.conf" -g 'daemon off;' &
  nginx_pid=$!
  sleep 0.5
}
