unit Selfish;

interface

implementation

uses Selfish;

end.
