/* mod_korvelin: the counting redirect inside Apache 2.4. Each path named by
   KorvelinCounter is answered as counter.cgi would answer it there, in the first
   translate_name hook: nothing after URL translation runs for a counted link, and the
   request is still logged by CustomLog like any other. */
#include <string.h>

#include "apr_strings.h"
#include "apr_tables.h"
#include "httpd.h"
#include "http_config.h"
#include "http_core.h"
#include "http_log.h"
#include "http_protocol.h"
#include "http_request.h"

#include "counter/module_shim.h"

module AP_MODULE_DECLARE_DATA korvelin_module;

/* A server's counter paths: exact URL paths, as Apache has decoded them into r->uri. */
typedef struct {
  apr_array_header_t *paths; /* of const char * */
} korvelin_server_config;

static void *create_server_config(apr_pool_t *pool, server_rec *server) {
  korvelin_server_config *config = apr_pcalloc(pool, sizeof *config);
  (void)server;
  config->paths = apr_array_make(pool, 1, sizeof(const char *));
  return config;
}

/* A virtual host serves the main server's counter paths besides its own. */
static void *merge_server_config(apr_pool_t *pool, void *base, void *add) {
  const korvelin_server_config *outer = base, *inner = add;
  korvelin_server_config *merged = apr_pcalloc(pool, sizeof *merged);
  merged->paths = apr_array_append(pool, outer->paths, inner->paths);
  return merged;
}

static const char *add_counter_path(cmd_parms *cmd, void *directory, const char *path) {
  korvelin_server_config *config =
      ap_get_module_config(cmd->server->module_config, &korvelin_module);
  (void)directory;
  if (path[0] != '/')
    return apr_pstrcat(cmd->pool, cmd->cmd->name, ": not a URL path: ", path, NULL);
  APR_ARRAY_PUSH(config->paths, const char *) = path;
  return NULL;
}

static const command_rec korvelin_commands[] = {
    AP_INIT_ITERATE("KorvelinCounter", add_counter_path, NULL, RSRC_CONF,
                    "URL paths answered as the counting redirect, e.g. /cgi-bin/counter.cgi"),
    {NULL}};

/* The configured path the request is for, or NULL. */
static const char *counter_path(const request_rec *r) {
  const korvelin_server_config *config =
      ap_get_module_config(r->server->module_config, &korvelin_module);
  int i;
  for (i = 0; i < config->paths->nelts; ++i) {
    const char *path = APR_ARRAY_IDX(config->paths, i, const char *);
    if (strcmp(r->uri, path) == 0) return path;
  }
  return NULL;
}

/* The values mod_cgi gives counter.cgi when ScriptAlias serves it at the same path:
   QUERY_STRING is "" without a query, REMOTE_HOST is set only with HostnameLookups, and
   a header sent twice arrives merged. */
static void describe_request(request_rec *r, const char *path,
                             struct korvelin_counter_request *request) {
  request->query = r->args != NULL ? r->args : "";
  request->remote_addr = r->useragent_ip;
  request->remote_host = ap_get_useragent_host(r, REMOTE_HOST, NULL);
  request->forwarded_for = apr_table_get(r->headers_in, "X-Forwarded-For");
  request->referer = apr_table_get(r->headers_in, "Referer");
  request->script_name = path;
  if (!korvelin_counter_counts_people_only()) return;
  request->method = r->method;
  request->user_agent = apr_table_get(r->headers_in, "User-Agent");
  request->sec_purpose = apr_table_get(r->headers_in, "Sec-Purpose");
  request->purpose = apr_table_get(r->headers_in, "Purpose");
  request->x_purpose = apr_table_get(r->headers_in, "X-Purpose");
  request->x_moz = apr_table_get(r->headers_in, "X-Moz");
}

/* The answer is the one Apache gives counter.cgi's: an address elsewhere (a bare
   Location) as Apache's own 302 page, a path on this site (sent with a status line)
   as a 302 with no body and the path left as it is. */
static int count_and_redirect(request_rec *r) {
  const char *path;
  struct korvelin_counter_request request = {0};
  struct korvelin_counter_answer *answer;
  /* A subrequest is translated when a module only looks a path up (mod_dir,
     mod_negotiation, mod_rewrite's -U): never a visit. */
  if (r->main != NULL) return DECLINED;
  path = counter_path(r);
  if (path == NULL) return DECLINED;
  describe_request(r, path, &request);
  /* In the request's pool: the Location header points into it. */
  answer = apr_palloc(r->pool, sizeof *answer);
  if (korvelin_counter_handle(&request, answer) != 0) return HTTP_INTERNAL_SERVER_ERROR;
  apr_table_setn(r->headers_out, "Location", answer->location);
  if (answer->elsewhere)
    return HTTP_MOVED_TEMPORARILY;
  r->status = HTTP_MOVED_TEMPORARILY;
  ap_discard_request_body(r);
  return DONE;
}

/* Each child keeps its threads' hit logs open; a graceful restart (Debian's logrotate
   for Apache does one) replaces the children, and each name is looked at again at most
   a second after it was moved. */
static void keep_logs_open(apr_pool_t *pool, server_rec *server) {
  (void)pool;
  (void)server;
  korvelin_counter_keep_logs_open();
}

static void register_hooks(apr_pool_t *pool) {
  (void)pool;
  ap_hook_translate_name(count_and_redirect, NULL, NULL, APR_HOOK_REALLY_FIRST);
  ap_hook_child_init(keep_logs_open, NULL, NULL, APR_HOOK_MIDDLE);
}

AP_DECLARE_MODULE(korvelin) = {
    STANDARD20_MODULE_STUFF,
    NULL, /* per-directory configuration */
    NULL,
    create_server_config,
    merge_server_config,
    korvelin_commands,
    register_hooks,
#ifdef AP_MODULE_FLAG_NONE /* the field came with 2.4.30 */
    AP_MODULE_FLAG_NONE,
#endif
};
