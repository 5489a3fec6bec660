unit ImplA;

interface

uses ImplB;

implementation

end.
