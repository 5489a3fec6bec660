unit ImplB;

interface

implementation

(* ImplA names ImplB in its interface, ImplB names ImplA here: allowed *)
uses ImplA, SysUtils;

end.
