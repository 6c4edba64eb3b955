# Counts the Wine server requests of a trace (`wineserver -f -d1`) between two marks that the
# bench driver makes (named events), per process and per kind of request.
#   awk -v subjects="orvanta=00fc floor=0104" -v begin=NAME -v end=NAME -f requests.awk TRACE
# Prints "SUBJECT THREAD KIND COUNT" lines; THREAD is "main" for the process's first thread and
# "other" for the rest.
BEGIN {
    n = split(subjects, pairs, " ")
    for (i = 1; i <= n; i++) {
        split(pairs[i], kv, "=")
        subject[kv[2]] = kv[1]
    }
    inside = 0
}
# The thread and process of every thread: the first thread's reply names both; a new thread's
# reply names the thread, made by a thread of the process that asks.
/: init_first_thread\(\) = 0 / {
    match($0, /pid=[0-9a-f]+/); p = substr($0, RSTART + 4, RLENGTH - 4)
    match($0, /tid=[0-9a-f]+/); t = substr($0, RSTART + 4, RLENGTH - 4)
    proc[t] = p; first[t] = 1
}
/: new_thread\( process=ffffffff/ { asker = substr($1, 1, length($1) - 1) }
/: new_thread\(\) = 0 / {
    t0 = substr($1, 1, length($1) - 1)
    match($0, /tid=[0-9a-f]+/); t = substr($0, RSTART + 4, RLENGTH - 4)
    if (t0 == asker && (t0 in proc)) { proc[t] = proc[t0]; first[t] = 0 }
}
index($0, "name=L\"" begin "\"") { inside = 1 }
index($0, "name=L\"" end "\"") { inside = 0 }
!inside { next }
# A request line is "TTTT: kind( ... )" or "TTTT: kind()"; a reply has "() = " after the kind.
/^[0-9a-f]+: [a-z_0-9]+\(/ {
    if ($0 ~ /^[0-9a-f]+: [a-z_0-9]+\(\) = /) next
    t = substr($1, 1, length($1) - 1)
    if (!(t in proc) || !(proc[t] in subject)) next
    kind = $2; sub(/\(.*/, "", kind)
    count[subject[proc[t]] " " (first[t] ? "main" : "other") " " kind]++
}
END {
    for (k in count) print k, count[k]
}
